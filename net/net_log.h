#pragma once
// The logging categories of the client's HTTP exchanges: "velmora.net" (service requests),
// "velmora.account" (login, password change, verification), "velmora.record" (the prediction
// record) and "velmora.page" (web pages in the HTML views). Warnings are on by default; the
// rest is switched on by QT_LOGGING_RULES (for example "velmora.net.debug=true").
#include <QLoggingCategory>

namespace velmora {

Q_DECLARE_LOGGING_CATEGORY(netLog)
Q_DECLARE_LOGGING_CATEGORY(accountNetLog)
Q_DECLARE_LOGGING_CATEGORY(recordNetLog)
Q_DECLARE_LOGGING_CATEGORY(pageNetLog)

// Sends every exchange's report to these categories from now on.
void installExchangeLog();

} // namespace velmora
