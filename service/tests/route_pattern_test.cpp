// Route patterns are matched segment by segment in linear time: what each pattern form accepts,
// which forms are refused when a route is added, and that a path made to make a backtracking
// matcher recurse or run for seconds is answered at once.
#include "service/route_pattern.h"
#include "service/router.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace velmora::service {
namespace {

// Two groups: the code segment, and a name made of word characters followed by optional digits and
// dots, then ".html". For example, "qelvarin4.2" is "qelvarin4" taken by the word class plus ".2"
// taken by [0-9.]*, while "a4.b" fails because only digits and dots may follow.
constexpr const char* statisticsPattern = R"(/soft/([^/]+)/([A-Za-z0-9_]+[0-9.]*)\.html)";

TEST(RoutePattern, MatchesWholeSegmentsAndReturnsTheGroups) {
    const struct {
        const char* name;
        const char* pattern;
        const char* path;
        // nullopt means no match. An empty vector is a match that has no groups.
        std::optional<std::vector<std::string>> groups;
    } cases[] = {
        {"plain text", "/a/b\\.php", "/a/b.php", std::vector<std::string>{}},
        {"escaped dot is a dot", "/a/b\\.php", "/a/bXphp", std::nullopt},
        {"segment group", "/soft/([^/]+)/x", "/soft/code/x", std::vector<std::string>{"code"}},
        {"segment group is never empty", "/soft/([^/]+)/x", "/soft//x", std::nullopt},
        {"group stays in its segment", "/soft/([^/]+)/x", "/soft/a/b/x", std::nullopt},
        {"more segments than the pattern", "/soft/([^/]+)", "/soft/a/b", std::nullopt},
        {"fewer segments than the pattern", "/soft/([^/]+)/x", "/soft/a", std::nullopt},
        {"statistics page", statisticsPattern, "/soft/qelvarin/qelvarin4.2.html",
         std::vector<std::string>{"qelvarin", "qelvarin4.2"}},
        {"statistics name of digits", statisticsPattern, "/soft/q/42.html",
         std::vector<std::string>{"q", "42"}},
        {"statistics name starts with a word character", statisticsPattern, "/soft/q/.4.html",
         std::nullopt},
        {"no letter after the version's dots", statisticsPattern, "/soft/q/a4.b.html",
         std::nullopt},
        {"statistics suffix must be .html", statisticsPattern, "/soft/q/a4.htm", std::nullopt},
        {"text after the group", "/v/([0-9]+)x", "/v/12x", std::vector<std::string>{"12"}},
        {"text before the group", "/v/n([0-9]?)", "/v/n", std::vector<std::string>{""}},
        {"optional item present", "/v/n([0-9]?)", "/v/n7", std::vector<std::string>{"7"}},
        {"optional item once at most", "/v/n([0-9]?)", "/v/n77", std::nullopt},
        {"digits shorthand", "/v2/record/(\\d+)", "/v2/record/12", std::vector<std::string>{"12"}},
        {"digits shorthand refuses letters", "/v2/record/(\\d+)", "/v2/record/1a", std::nullopt},
        {"word shorthand", "/v/(\\w+)\\.txt", "/v/a_1.txt", std::vector<std::string>{"a_1"}},
        {"any character but a slash", "/v/(.+)", "/v/a.b-c", std::vector<std::string>{"a.b-c"}},
    };
    // Each case builds its own pattern, and the groups are compared together with whether it
    // matched at all.
    for (const auto& c : cases) {
        EXPECT_EQ(RoutePattern(c.pattern).match(c.path), c.groups) << c.name;
    }
}

// Each form has to throw std::invalid_argument from the RoutePattern constructor, before any route
// uses it.
TEST(RoutePattern, FormsOutsideTheLinearSubsetAreRefusedWhenAdded) {
    const struct {
        const char* name;
        const char* pattern;
    } cases[] = {
        {"alternation", "/a|b"},          {"two groups in one segment", "/([a-z]+)([0-9]+)"},
        {"text inside a group", "/(ab)"}, {"unclosed class", "/([a-z)"},
        {"unclosed group", "/([a-z]+"},   {"backreference", "/([a-z]+)\\1"},
        {"any character", "/a.b"},        {"relative path", "a/b"},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(RoutePattern{c.pattern}, std::invalid_argument) << c.name;
    }
}

// The request that used to overflow the stack (30,000 characters in one segment) and the one
// that cost seconds (digits ending ".htm") are answered 404 before any pattern sees them; a
// path just within the segment limit but built to make a backtracking matcher work hardest is
// still matched at once.
TEST(Router, HostilePathsAreAnsweredNotFoundWithoutMatchingWork) {
    Router router;
    bool ran = false;
    router.get(statisticsPattern, [&](const HttpRequest&, HttpResponse&) { ran = true; });
    // Segment lengths: the near miss is (max - 4) digits plus ".htm", exactly the limit; the match
    // is (max - 5) digits plus ".html", also the limit; and (max - 4) digits plus ".html" is one
    // byte over.
    const std::string longest(Router::maxSegmentBytes, '7');
    const struct {
        const char* name;
        std::string path;
        const char* route;
        // route is the name dispatch returns, "unmatched" when nothing ran, otherwise the pattern
        // with its groups shown as {}; runs says whether the handler must run.
        bool runs;
    } cases[] = {
        {"30,000 letters", "/soft/qelvarin/" + std::string(30'000, 'a') + ".htm", "unmatched",
         false},
        {"28,000 digits", "/soft/qelvarin/" + std::string(28'000, '1') + ".htm", "unmatched",
         false},
        {"long application code", "/soft/" + std::string(30'000, 'q') + "/q4.2.html", "unmatched",
         false},
        {"many short segments", "/soft" + std::string(10'000, '/') + "q4.2.html", "unmatched",
         false},
        {"longest segment with a near miss", "/soft/q/" + longest.substr(4) + ".htm", "unmatched",
         false},
        {"longest segment that matches", "/soft/q/" + longest.substr(5) + ".html",
         "/soft/{}/{}.html", true},
        {"one byte too long", "/soft/q/" + longest.substr(4) + ".html", "unmatched", false},
    };
    for (const auto& c : cases) {
        // The flag is reset before each case, so a run left over from an earlier case cannot pass
        // a later one.
        ran = false;
        HttpRequest request;
        request.method = "GET";
        request.path = c.path;
        HttpResponse response;
        EXPECT_EQ(router.dispatch(request, response), c.route) << c.name;
        EXPECT_EQ(ran, c.runs) << c.name;
    }
}

TEST(Router, GetOnlyRoutesAnswerHeadWithMethodNotAllowedAndDoNothing) {
    Router router;
    int runs = 0;
    // A HEAD request to a getOnly route must get 405 without running its handler, while a get
    // route answers HEAD by running its handler.
    router.getOnly("/payjs/dl.php", [&](const HttpRequest&, HttpResponse&) { ++runs; });
    router.get("/news/80.html", [&](const HttpRequest&, HttpResponse&) { ++runs; });
    const struct {
        const char* name;
        const char* method;
        const char* path;
        int status;
        int runs;
    } cases[] = {
        {"member request by GET", "GET", "/payjs/dl.php", 200, 1},
        {"member request by HEAD", "HEAD", "/payjs/dl.php", 405, 0},
        {"page by HEAD", "HEAD", "/news/80.html", 200, 1},
    };
    for (const auto& c : cases) {
        // The counter is reset before each case, so each case's count covers only its own
        // dispatch.
        runs = 0;
        HttpRequest request;
        request.method = c.method;
        request.path = c.path;
        HttpResponse response;
        router.dispatch(request, response);
        EXPECT_EQ(response.status, c.status) << c.name;
        EXPECT_EQ(runs, c.runs) << c.name;
    }
}

} // namespace
} // namespace velmora::service
