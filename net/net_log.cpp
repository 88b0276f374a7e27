#include "net/net_log.h"

#include "net/exchange_log.h"

namespace velmora {

Q_LOGGING_CATEGORY(netLog, "velmora.net", QtWarningMsg)
Q_LOGGING_CATEGORY(accountNetLog, "velmora.account", QtWarningMsg)
Q_LOGGING_CATEGORY(recordNetLog, "velmora.record", QtWarningMsg)
Q_LOGGING_CATEGORY(pageNetLog, "velmora.page", QtWarningMsg)

namespace {

const QLoggingCategory& categoryOf(NetLogArea area) {
    switch (area) {
    case NetLogArea::account:
        return accountNetLog();
    case NetLogArea::record:
        return recordNetLog();
    case NetLogArea::page:
        return pageNetLog();
    case NetLogArea::net:
        break;
    }
    return netLog();
}

// Called on whichever thread ran the exchange; Qt's logging is thread-safe.
void writeToCategory(ExchangeLogLevel level, NetLogArea area, const Text& line) {
    const QLoggingCategory& category = categoryOf(area);
    // The line is ASCII but for curl's messages, which are too.
    const QString text = QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
    switch (level) {
    case ExchangeLogLevel::warning:
        qCWarning(category).noquote() << text;
        break;
    case ExchangeLogLevel::debug:
        qCDebug(category).noquote() << text;
        break;
    }
}

} // namespace

void installExchangeLog() {
    setExchangeLogSink(writeToCategory);
}

} // namespace velmora
