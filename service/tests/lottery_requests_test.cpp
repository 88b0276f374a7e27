// Host discovery, update check, past draws and the recommendation, read by the client's own
// reply readers, so a format the client cannot read fails here.
#include "service_engines.h"
#include "service_http.h"

#include "lottery/host_discovery.h"
#include "protocol/past_draw_reply.h"
#include "protocol/recommendation_reply.h"
#include "protocol/update_reply.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace velmora::service::testing {
namespace {

// Fixtures derived from OnEachEngine run once per storage engine through the
// VELMORA_ON_EACH_ENGINE lines at the end of the file; these four add nothing and only group tests
// that start their own ServiceProcess.
class HostDiscovery : public OnEachEngine {};
class UpdateSettings : public OnEachEngine {};
class EmptyService : public OnEachEngine {};
class DemoSeed : public OnEachEngine {};

// Tests of this fixture do not start a service of their own: they reach one built from
// velmora::testing::withDemo through the `service` pointer that SharedService provides.
class DemoService : public SharedService<velmora::testing::withDemo, OnEachEngine> {};

TEST_P(DemoService, HostDiscoveryNamesTheBoundAddressForAConcreteListeningAddress) {
    // The client's own discoveredSiteBase must read, from the fh.php reply, exactly the base URL
    // the service was reached at.
    EXPECT_EQ(discoveredSiteBase(get(*service, "/payjs/fh.php").text()), service->baseUrl());
}

// The port the service printed, whatever address it listens on.
std::string portOf(const ServiceProcess& service) {
    // Taking what follows the last colon also works for a bracketed IPv6 host-port; for example,
    // "[::1]:8123" gives "8123".
    return service.hostPort().substr(service.hostPort().rfind(':') + 1);
}

TEST_P(HostDiscovery, AWildcardListenerNamesNoHostUnlessAPublicHostIsSet) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        // A fresh service per case, so the arguments of one case never carry over to the next.
        std::optional<std::string> base; // what the client takes; nothing keeps its own base
    };
    const std::vector<Case> cases = {
        {"any IPv4 address", {"--listen", "0.0.0.0:0"}, std::nullopt},
        {"any IPv4 address with a public host",
         {"--listen", "0.0.0.0:0", "--public-host", "lottery.example:8080"},
         "http://lottery.example:8080"},
    };
    for (const Case& c : cases) {
        velmora::testing::ServiceOptions options;
        options.serveArguments = c.arguments;
        ServiceProcess service(options);
        const std::string local = "127.0.0.1:" + portOf(service);
        const HttpReply reply = get(local, "/payjs/fh.php");
        ASSERT_EQ(reply.status, 200) << c.name;
        EXPECT_EQ(discoveredSiteBase(reply.text()), c.base) << c.name << ": " << reply.body;
        EXPECT_NE(reply.body.find("*"), std::string::npos) << c.name;
    }
}

TEST_P(DemoService, UpdateReplyCarriesVersionAfterFirstVAndAddressBeforeClosingMark) {
    // The client's versionFromUpdateReply and downloadAddress read this reply; the demo service
    // publishes version 4.2.
    const Text reply = get(*service, "/soft/qelvarin/bbxx_win.php").text();
    EXPECT_EQ(versionFromUpdateReply(reply), "4.2");
    const auto address = downloadAddress(reply);
    ASSERT_TRUE(address) << reply;
    EXPECT_EQ(*address, service->baseUrl() + "/soft/qelvarin/download.html");
    // Cutting the base URL off the absolute address leaves a path that get can request, here
    // "/soft/qelvarin/download.html", and that page must be served as well.
    EXPECT_EQ(get(*service, address->substr(service->baseUrl().size())).status, 200);
}

TEST_P(DemoService, PastDrawsAreSimulatedSevenDigitRecordsNewestFirst) {
    // A false second argument asks for past draws, a true one for the recommendation; "12" names
    // the library.
    const auto draws = parsePastDrawReply(get(*service, lotteryTarget("12", false)).text());
    ASSERT_GT(draws.size(), 100u);
    for (const auto& draw : draws) {
        // The period has a fixed width of five characters; its first two are compared as the year
        // further down.
        EXPECT_EQ(draw.period.size(), 5u);
        EXPECT_EQ(draw.digits.size(), 7u);
        EXPECT_TRUE(std::all_of(draw.digits.begin(), draw.digits.end(), ::isdigit));
        EXPECT_EQ(draw.note, gbk("模拟开奖"));
    }
    // Newest first; periods restart at 001 each year, so compare within a year only.
    for (std::size_t i = 1; i < draws.size(); ++i) {
        // Neighbours are compared only when their first two characters match, because a year
        // boundary breaks the order. Within a year the string comparison orders periods correctly
        // only because all of them have the same width.
        if (draws[i].period.substr(0, 2) == draws[i - 1].period.substr(0, 2)) {
            EXPECT_LT(draws[i].period, draws[i - 1].period);
        }
    }
}

TEST_P(DemoService, LargerLibrariesHoldMoreDrawsAndNoLibraryOrLibraryZeroIsTheDefaultOne) {
    const auto oneMonth = parsePastDrawReply(get(*service, lotteryTarget("1", false)).text());
    const auto allMonths = parsePastDrawReply(get(*service, lotteryTarget("36", false)).text());
    // One month of three draws a week gives about 13 draws, hence the window of 10 to 15.
    EXPECT_GE(oneMonth.size(), 10u);
    EXPECT_LE(oneMonth.size(), 15u);
    // A client whose library selector is not filled yet asks for library 0.
    for (const char* library : {"", "0", "00"}) {
        // "", "0" and "00" must each give as many draws as library 1 and the same selected
        // recommendation line.
        EXPECT_EQ(parsePastDrawReply(get(*service, lotteryTarget(library, false)).text()).size(),
                  oneMonth.size())
            << "sc=" << library;
        const auto recommendation =
            parseRecommendationReply(get(*service, lotteryTarget(library, true)).text());
        EXPECT_TRUE(recommendation.succeeded()) << "sc=" << library;
        EXPECT_EQ(
            recommendation.selectedLine,
            parseRecommendationReply(get(*service, lotteryTarget("1", true)).text()).selectedLine)
            << "sc=" << library;
    }
    // 36 months of Tuesdays, Fridays and Sundays.
    EXPECT_GE(allMonths.size(), 460u);
    // 36 months is about 156 weeks; at three draws a week that is about 468 draws, hence the
    // window of 460 to 475.
    EXPECT_LE(allMonths.size(), 475u);
    // Both libraries begin with the same newest draw, so a larger library only reaches further
    // back.
    EXPECT_EQ(allMonths.front().period, oneMonth.front().period);
}

TEST_P(DemoService, RecommendationGivesSevenPositionsAndCombinedGroups) {
    const Text reply = get(*service, lotteryTarget("36", true)).text();
    const RecommendationReply read = parseRecommendationReply(reply);
    ASSERT_TRUE(read.succeeded()) << reply;
    // One record per digit position of the seven-digit draw.
    ASSERT_EQ(read.positions.size(), 7u) << reply;
    Text selectedDigits;
    for (const TextList& fields : read.positions) {
        // Each position has five cells, and the first cell holds the single selected digit; the
        // selected digits, concatenated in order, give a seven-character string.
        ASSERT_EQ(fields.size(), 5u);
        ASSERT_EQ(fields[0].size(), 1u);
        selectedDigits += fields[0];
        // Each digit 0-9 appears exactly once over the five cells of a position.
        std::multiset<char> digits;
        for (const auto& field : fields) {
            for (const char c : field) {
                // Spaces are skipped, so a cell may hold several digits separated by spaces; only
                // the digits themselves are counted.
                if (c != ' ') {
                    digits.insert(c);
                }
            }
        }
        // Comparing multisets catches a missing digit and a repeated one alike.
        EXPECT_EQ(digits, (std::multiset<char>{'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'}));
    }
    // The combined record: four groups of seven, the first the selected digits.
    TextList combined;
    // The raw reply is split on '|' into records and each record on '&'; the last record with two
    // or more '&' parts is taken as the combined one.
    for (const auto& record : splitText(reply, '|')) {
        if (splitText(record, '&').size() >= 2) {
            combined = splitText(record, '&');
        }
    }
    ASSERT_EQ(combined.size(), 4u);
    EXPECT_EQ(combined[0], selectedDigits);
    for (const auto& group : combined) {
        EXPECT_EQ(group.size(), 7u);
    }
    // The parser's own view of the combined record must begin with the same selected digits.
    EXPECT_TRUE(read.combined.first.starts_with(combined[0])) << read.combined.first;
    // A repeated identical request must return byte-identical text.
    EXPECT_EQ(get(*service, lotteryTarget("36", true)).text(), reply) << "deterministic";
}

TEST_P(DemoService, RecommendationFollowsTheRecencyWeightedFrequencyOfTheLibrary) {
    const auto draws = parsePastDrawReply(get(*service, lotteryTarget("3", false)).text());
    const auto records =
        parseRecommendationReply(get(*service, lotteryTarget("3", true)).text()).positions;
    ASSERT_GE(records.size(), 7u);
    for (std::size_t position = 0; position < 7; ++position) {
        // The expected choice is recomputed from the past draws, which come newest first: the
        // newest draw weighs 1 and each older one 0.95 times the one before (1, 0.95, 0.9025,
        // ...), summed per digit.
        std::array<double, 10> score{};
        double weight = 1.0;
        for (const auto& draw : draws) {
            // Subtracting '0' turns the digit character into an index from 0 to 9.
            score[static_cast<std::size_t>(draw.digits[position] - '0')] += weight;
            weight *= 0.95;
        }
        const auto selected = static_cast<std::size_t>(records[position][0][0] - '0');
        // The selected digit only has to reach the highest score, so on a tie any of the tied
        // digits passes.
        EXPECT_EQ(score[selected], *std::max_element(score.begin(), score.end()))
            << "position " << position + 1;
    }
}

TEST_P(DemoService, LoggedInMembersGetTheSameAnswersAndWrongPasswordsGetNone) {
    const Text anonymous = get(*service, lotteryTarget("6", true)).text();
    // A correct login changes nothing in the recommendation text.
    EXPECT_EQ(get(*service, lotteryTarget("6", true, form("demo"), form("12345"))).text(),
              anonymous);
    const Text refused =
        get(*service, lotteryTarget("6", true, form("demo"), form("54321"))).text();
    // A wrong password gets a non-empty reply with neither '*' nor '|', so the reply holds no
    // records for the reader to parse.
    EXPECT_EQ(refused.find('*'), Text::npos);
    EXPECT_EQ(refused.find('|'), Text::npos);
    EXPECT_FALSE(refused.empty());
}

TEST_P(DemoService, LastResultPageMarksHitsOfTheStoredPredictionInRedBold) {
    // The newest draw of library 1 gives the period that the result page must name.
    const auto newest = parsePastDrawReply(get(*service, lotteryTarget("1", false)).text()).front();
    const auto page = get(*service, "/soft/qelvarin/php/ycjg.php");
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("<!DOCTYPE html>"), std::string::npos);
    EXPECT_NE(page.body.find("第" + newest.period + "期"), std::string::npos);
    // Every position's digit stands in one of its cells, so exactly seven hits are marked.
    std::size_t hits = 0;
    // Each search restarts one character past the previous match, so every marked cell is counted
    // exactly once.
    for (auto at = page.body.find("color:#ff0000;font-weight:bold"); at != std::string::npos;
         at = page.body.find("color:#ff0000;font-weight:bold", at + 1)) {
        ++hits;
    }
    EXPECT_EQ(hits, 7u);
}

TEST_P(DemoService, ServedPredictionAppearsOnThePredictionNewsPage) {
    get(*service, lotteryTarget("2", true));
    const auto news = get(*service, "/news/news.php?class2=81");
    EXPECT_EQ(news.status, 200);
    // The served prediction must be listed with the 未开奖 mark.
    EXPECT_NE(news.body.find("未开奖"), std::string::npos);
}

TEST_P(DemoService, StatisticsPageCountsVisits) {
    const auto first = get(*service, "/soft/qelvarin/qelvarin4.2.html");
    const auto second = get(*service, "/soft/qelvarin/qelvarin4.2.html");
    EXPECT_EQ(first.status, 200);
    const auto count = [](const std::string& body) {
        const auto at = body.find("累计访问 ");
        // std::stoi reads the digits right after the label and stops at the first character that
        // is not part of the number.
        return std::stoi(body.substr(at + std::string("累计访问 ").size()));
    };
    // The comparison is relative, so visits made to this page before the test do not matter.
    EXPECT_EQ(count(second.body), count(first.body) + 1);
}

TEST_P(DemoService, EveryPageCarriesTheResponsiblePlayLine) {
    for (const char* target :
         {"/", "/news/news.php?class2=81", "/news/80.html", "/soft/qelvarin/php/ycjg.php",
          "/soft/qelvarin/qelvarin4.2.html", "/soft/qelvarin/download.html"}) {
        const auto page = get(*service, target);
        EXPECT_EQ(page.status, 200) << target;
        // Both phrases must be present on every page listed above.
        EXPECT_NE(page.body.find("相互独立、完全随机"), std::string::npos) << target;
        EXPECT_NE(page.body.find("仅供娱乐"), std::string::npos) << target;
    }
}

TEST_P(DemoService, OtherApplicationsAndUnknownPathsAreNotFound) {
    // A path of another application is not found even with a complete query.
    EXPECT_EQ(get(*service, "/soft/other/php/index.php?zh=&mm=1&sc=1&kz=2").status, 404);
    EXPECT_EQ(get(*service, "/soft/other/bbxx_win.php").status, 404);
    EXPECT_EQ(get(*service, "/no/such/page").status, 404);
}

TEST_P(UpdateSettings, VersionAndAddressComeFromTheCommandLine) {
    velmora::testing::ServiceOptions options;
    options.serveArguments = {"--latest-version", "4.3", "--download-url",
                              "http://downloads.example/velmora-4.3.zip"};
    ServiceProcess service(options);
    const auto reply = get(service, "/soft/qelvarin/bbxx_win.php").text();
    EXPECT_NE(reply.find("v4.3"), Text::npos);
    // The address must be followed directly by gbk("。"), the mark at which the client's
    // downloadAddress ends the address.
    EXPECT_NE(reply.find("http://downloads.example/velmora-4.3.zip" + gbk("。")), Text::npos);
}

TEST_P(EmptyService, LotteryRequestsWithoutDrawsAreWellFormedRefusals) {
    // Without the demo options the database holds no draws.
    ServiceProcess service;
    for (const bool recommendation : {false, true}) {
        const auto reply = get(service, lotteryTarget("", recommendation));
        EXPECT_EQ(reply.status, 200);
        // Both kinds of request still answer 200 with a non-empty body, but with no '*'.
        EXPECT_EQ(reply.text().find('*'), Text::npos);
        EXPECT_FALSE(reply.body.empty());
    }
    // The result page is served even when there is nothing to show.
    EXPECT_EQ(get(service, "/soft/qelvarin/php/ycjg.php").status, 200);
}

} // namespace
} // namespace velmora::service::testing

namespace velmora::service::testing {
namespace {

TEST_P(DemoSeed, FreshDemoDatabasesHoldTheSameHistory) {
    ServiceProcess first(velmora::testing::withDemo());
    ServiceProcess second(velmora::testing::withDemo());
    // Two databases seeded separately must give the same 36-month history, so the demo seed does
    // not vary between runs.
    const Text history = get(first, lotteryTarget("36", false)).text();
    EXPECT_EQ(get(second, lotteryTarget("36", false)).text(), history);
    // A restart with --demo on a seeded database adds nothing.
    first.start();
    // The history is unchanged after the restart on the already seeded database, so no draws were
    // added.
    EXPECT_EQ(get(first, lotteryTarget("36", false)).text(), history);
}

VELMORA_ON_EACH_ENGINE(DemoService);
VELMORA_ON_EACH_ENGINE(HostDiscovery);
VELMORA_ON_EACH_ENGINE(UpdateSettings);
VELMORA_ON_EACH_ENGINE(EmptyService);
VELMORA_ON_EACH_ENGINE(DemoSeed);

} // namespace
} // namespace velmora::service::testing
