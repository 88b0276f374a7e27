#include "net/service_urls.h"

namespace velmora::urls {

namespace {
Text softBase(const Text& siteBase, const Text& appCode) {
    return siteBase + "/soft/" + appCode;
}
} // namespace

Text hostDiscovery(const Text& siteBase) {
    return siteBase + "/payjs/fh.php";
}

Text updateCheck(const Text& siteBase, const Text& appCode) {
    return softBase(siteBase, appCode) + "/bbxx_win.php";
}

Text statisticsPage(const Text& siteBase, const Text& appCode, const Text& appVersion) {
    // The page name repeats the code before the version: code "x" and version "2.1" give
    // ".../soft/x/x2.1.html".
    return softBase(siteBase, appCode) + "/" + appCode + appVersion + ".html";
}

Text pastDraws(const Text& siteBase, const Text& appCode, const Text& account, const Text& password,
               const Text& library) {
    return softBase(siteBase, appCode) + "/php/index.php?zh=" + account + "&mm=" + password +
           "&sc=" + library;
}

Text lastResultPage(const Text& homeHost) {
    // The folder here is fixed and does not follow appCode.
    return "http://" + homeHost + "/soft/qelvarin/php/ycjg.php";
}

Text recommendation(const Text& siteBase, const Text& appCode, const Text& account,
                    const Text& password, const Text& library) {
    // The pastDraws query with "&kz=2" appended; the two URLs differ only in that parameter.
    return pastDraws(siteBase, appCode, account, password, library) + "&kz=2";
}

Text login(const Text& siteBase, const Text& appCode, const Text& account, const Text& password) {
    // The same dl.php as walletSummary, but without a cz parameter.
    return siteBase + "/payjs/" + "dl" + ".php?zh=" + account + "&mm=" + password +
           "&lx=" + appCode;
}

Text passwordChange(const Text& siteBase, const Text& appCode, const Text& account,
                    const Text& newPassword, const Text& currentPassword) {
    Text url = siteBase + "/payjs/" + "zc" + ".php?zh=" + account + "&mm=" + newPassword +
               "&lx=" + appCode + "&cz=mm";
    // An empty current password leaves ymm out of the query entirely.
    if (!currentPassword.empty()) {
        url += "&ymm=" + currentPassword;
    }
    return url;
}

Text walletSummary(const Text& siteBase, const Text& appCode, const Text& account,
                   const Text& password) {
    return siteBase + "/payjs/dl.php?zh=" + account + "&mm=" + password + "&lx=" + appCode +
           "&cz=tx";
}

Text withdrawal(const Text& siteBase, const Text& appCode, const Text& account,
                const Text& password, const Text& amount, const Text& payee) {
    // Only the amount is percent-encoded; account, password and payee go in exactly as given.
    return siteBase + "/payjs/zc.php?zh=" + account + "&mm=" + password +
           "&tx=" + percentEncode(amount) + "&txzh=" + payee + "&lx=" + appCode + "&cz=tx";
}

Text predictionRecord(const Text& siteBase, const Text& appCode, const Text& library,
                      const Text& count) {
    // count is inserted as text, so the caller formats the number.
    return softBase(siteBase, appCode) + "/php/zj.php?sc=" + library + "&n=" + count;
}

Text homePage(const Text& homeHost) {
    return "http://" + homeHost;
}

Text predictionNewsPage(const Text& homeHost) {
    return "http://" + homeHost + "/news/news.php?class2=81";
}

Text rebatePage(const Text& homeHost) {
    return "http://" + homeHost + "/news/80.html";
}

} // namespace velmora::urls
