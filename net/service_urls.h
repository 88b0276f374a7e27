#pragma once
// The one place that composes the URL of every service request and page.
// Values are inserted as they are; account and password values are already in request form.
#include "protocol/encoding.h"

namespace velmora::urls {

Text hostDiscovery(const Text& siteBase);
Text updateCheck(const Text& siteBase, const Text& appCode);
Text statisticsPage(const Text& siteBase, const Text& appCode, const Text& appVersion);
Text pastDraws(const Text& siteBase, const Text& appCode, const Text& account, const Text& password,
               const Text& library);
Text lastResultPage(const Text& homeHost);
Text recommendation(const Text& siteBase, const Text& appCode, const Text& account,
                    const Text& password, const Text& library);
Text login(const Text& siteBase, const Text& appCode, const Text& account, const Text& password);
// `currentPassword` is the member's current password in request form; empty when none is known.
Text passwordChange(const Text& siteBase, const Text& appCode, const Text& account,
                    const Text& newPassword, const Text& currentPassword);
Text walletSummary(const Text& siteBase, const Text& appCode, const Text& account,
                   const Text& password);
// `amount` is percent-encoded here (digits, "." and "-" stay as typed).
Text withdrawal(const Text& siteBase, const Text& appCode, const Text& account,
                const Text& password, const Text& amount, const Text& payee);
// The record of fixed predictions for the last `count` drawn periods of the library.
Text predictionRecord(const Text& siteBase, const Text& appCode, const Text& library,
                      const Text& count);
// Pages on the home host, opened in the browser.
Text homePage(const Text& homeHost);
Text predictionNewsPage(const Text& homeHost);
Text rebatePage(const Text& homeHost);

} // namespace velmora::urls
