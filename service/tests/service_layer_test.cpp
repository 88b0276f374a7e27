// The rules of the HTTP layer and the login throttle that need no running service: routing and
// route names, the throttle's closing times and messages, the published statistics pages and
// the form of a log line.
#include "service/event_log.h"
#include "service/login_throttle.h"
#include "service/router.h"
#include "service/statistics_pages.h"

#include <gtest/gtest.h>

namespace velmora::service {
namespace {

using std::chrono::milliseconds;

// The table drives one router through fixed paths and regular-expression patterns. For each case
// it checks the route name that dispatch returns, which handler ran and the status. An unmatched
// request returns the name "unmatched" and status 404, and runs no handler.
TEST(Router, FixedPathsAndPatternsFindTheirHandlerAndName) {
    Router router;
    std::string ran;
    router.get("/payjs/dl.php", [&](const HttpRequest&, HttpResponse&) { ran = "login"; });
    // A pattern route sees its capture groups in request.matches from index 1 on, and its route
    // name writes each group as "{}", as the cases below expect.
    router.get(R"(/soft/([^/]+)/php/index\.php)",
               [&](const HttpRequest& request, HttpResponse&) { ran = request.matches.at(1); });
    router.get(R"(/soft/([^/]+)/([A-Za-z0-9_]+[0-9.]*)\.html)",
               [&](const HttpRequest& request, HttpResponse&) {
                   ran = request.matches.at(1) + "," + request.matches.at(2);
               });
    router.get(R"(/files/([^/]+))",
               [&](const HttpRequest& request, HttpResponse&) { ran = request.matches.at(1); });
    const struct {
        const char* name;
        const char* method;
        const char* path;
        const char* route;
        const char* ran;
        int status;
    } cases[] = {
        {"fixed", "GET", "/payjs/dl.php", "/payjs/dl.php", "login", 200},
        {"fixed path's dot is a dot", "GET", "/payjs/dlXphp", "unmatched", "", 404},
        {"pattern", "GET", "/soft/qelvarin/php/index.php", "/soft/{}/php/index.php", "qelvarin",
         200},
        {"pattern matches the whole path", "GET", "/soft/a/b/php/index.php", "unmatched", "", 404},
        {"pattern's text after the group", "GET", "/soft/qelvarin/php/index.phpx", "unmatched", "",
         404},
        {"pattern's dot is a dot", "GET", "/soft/qelvarin/php/indexXphp", "unmatched", "", 404},
        {"empty group", "GET", "/soft//php/index.php", "unmatched", "", 404},
        {"regular expression", "GET", "/soft/qelvarin/v2.3.html", "/soft/{}/{}.html",
         "qelvarin,v2.3", 200},
        {"group at the end", "GET", "/files/a.txt", "/files/{}", "a.txt", 200},
        {"group at the end is one segment", "GET", "/files/a/b", "unmatched", "", 404},
        {"head", "HEAD", "/payjs/dl.php", "/payjs/dl.php", "login", 200},
        {"other method", "POST", "/payjs/dl.php", "unmatched", "", 404},
    };
    // ran is cleared before each case, so a handler that did not run leaves it empty rather than
    // holding the previous case's value.
    for (const auto& c : cases) {
        ran.clear();
        HttpRequest request;
        request.method = c.method;
        request.path = c.path;
        HttpResponse response;
        // Patterns must match the whole path: an extra segment or a trailing "x" fails. "[^/]+"
        // refuses both an empty segment and one holding a slash, and a dot in a route matches only
        // a dot. A HEAD request reaches the GET handler, while POST does not.
        EXPECT_EQ(router.dispatch(request, response), c.route) << c.name;
        EXPECT_EQ(ran, c.ran) << c.name;
        EXPECT_EQ(response.status, c.status) << c.name;
    }
}

// The account rule lets 3 failures pass free. Each further failure then doubles the closing time
// until 10 failures reach the lock. For example, 4 failures give 900,000 / 64 = 14,062.5,
// truncated to 14,062 ms, and 9 failures give lock / 2.
TEST(LoginThrottleRule, ClosingTimeDoublesFromTheFreeFailuresUpToTheLock) {
    const milliseconds lock(900'000);
    const struct {
        int failures;
        milliseconds closed;
    } cases[] = {
        {0, milliseconds(0)},
        {3, milliseconds(0)},
        {4, milliseconds(14'062)},
        {5, milliseconds(28'125)},
        {9, milliseconds(450'000)},
        {10, lock},
        {25, lock},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(closedFor(accountThrottleRule, c.failures, lock), c.closed) << c.failures;
    }
    // The address rule doubles the same way but reaches the lock at 100 failures, so 99 failures
    // give half the lock. At 31 failures the time would be lock / 2^69, which truncates to 0.
    EXPECT_EQ(closedFor(addressThrottleRule, 30, lock), milliseconds(0));
    EXPECT_EQ(closedFor(addressThrottleRule, 31, lock), milliseconds(0)); // far below a ms
    EXPECT_EQ(closedFor(addressThrottleRule, 99, lock), lock / 2);
    EXPECT_EQ(closedFor(addressThrottleRule, 100, lock), lock);
}

// The wait is rounded up to whole seconds: 10 ms shows as 1 second and 14,062 ms as 15. 119
// seconds still shows in seconds, but 900,000 ms shows as 15 minutes.
TEST(LoginThrottleRule, TheReasonSaysWhenToTryAgain) {
    EXPECT_EQ(tryAgainMessage(milliseconds(10)), "登录失败次数过多，请在1秒后再试");
    EXPECT_EQ(tryAgainMessage(milliseconds(14'062)), "登录失败次数过多，请在15秒后再试");
    EXPECT_EQ(tryAgainMessage(milliseconds(119'000)), "登录失败次数过多，请在119秒后再试");
    EXPECT_EQ(tryAgainMessage(milliseconds(900'000)), "登录失败次数过多，请在15分钟后再试");
}

// A name is published only if it is the exact prefix, case included, followed by a "major.minor"
// version no newer than the given newest. A missing minor part, non-digits or trailing text
// refuses it, and "4.20" is refused although it equals 4.2 as a decimal.
TEST(StatisticsPageNames, AreTheVersionsUpToTheNewest) {
    const struct {
        const char* name;
        bool published;
    } cases[] = {
        {"qelvarin4.2", true},   {"qelvarin0.1", true},   {"qelvarin4.3", false},
        {"qelvarin5.0", false},  {"qelvarin4.20", false}, {"qelvarin4", false},
        {"qelvarin", false},     {"qelvarinx.y", false},  {"other4.2", false},
        {"qelvarin4.2x", false}, {"Qelvarin4.2", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isPublishedVersionPage(c.name, "qelvarin", "4.2"), c.published) << c.name;
    }
}

// A line holds the program name and the event, then key=value pairs in the given order, and ends
// in a newline. A value with a space, quote, backslash or newline, or an empty value, is
// double-quoted. Quote and backslash get a backslash, and a newline is written as \x0a, so one
// event never spans two lines.
TEST(EventLog, OneEventIsOneLineWithItsValuesQuotedWhereNeeded) {
    EXPECT_EQ(
        formatEvent("connection_refused", {{"reason", "address_limit"}, {"address", "127.0.0.1"}}),
        "velmora-service event=connection_refused reason=address_limit "
        "address=127.0.0.1\n");
    EXPECT_EQ(
        formatEvent("login_throttled", {{"account", "a b\"c\\"}, {"note", "x\ny"}, {"empty", ""}}),
        "velmora-service event=login_throttled account=\"a b\\\"c\\\\\" "
        "note=\"x\\x0ay\" empty=\"\"\n");
}

} // namespace
} // namespace velmora::service
