// The official results file: rows up to period 20100 are the original game's, later ones the
// current game's; rows that fit neither are refused one by one, the rest imported once, then
// served.
#include "service_engines.h"
#include "service_http.h"

#include "protocol/recommendation_reply.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

namespace velmora::service::testing {
namespace {

// Each DrawsImport test starts its own ServiceProcess and writes its own CSV into that service's
// folder.
class DrawsImport : public OnEachEngine {};

using velmora::testing::withImportedDraws;

// Returns the first number written before `what` in the summary, or -1 when the phrase is absent,
// so a missing line fails even an expectation of 0. `what` goes into the regex unescaped, so it
// must hold no regex metacharacters.
int countOf(const std::string& summary, const std::string& what) {
    std::smatch match;
    const std::regex pattern("([0-9]+) " + what);
    return std::regex_search(summary, match, pattern) ? std::stoi(match[1]) : -1;
}

velmora::testing::ServiceOptions withTheRealDraws() {
    return withImportedDraws(realDrawsFile());
}

// The RealDraws tests run against the service that withTheRealDraws sets up, and rely on the real
// file having been imported once already.
class RealDraws : public SharedService<withTheRealDraws, OnEachEngine> {};

TEST_P(RealDraws, SecondImportChangesNothingAndKeepsTheTwoGamesApart) {
    const auto again = service->run({"import-draws", realDrawsFile()});
    ASSERT_EQ(again.exitStatus, 0) << again.err;
    EXPECT_EQ(countOf(again.out, "draws"), 0) << again.out;
    // 3161 is every row of the file: the 664 current and 2497 original draws counted below.
    EXPECT_EQ(countOf(again.out, "already present"), 3161) << again.out;
    EXPECT_EQ(countOf(again.out, "refused"), 0) << again.out;
    // 04101-20100 are the original game's, 20101-25028 the current game's.
    const std::string perGame = "SELECT game || ' ' || COUNT(*) || ' ' || MIN(period) || ' ' || "
                                "MAX(period) FROM draws GROUP BY game ORDER BY game";
    // Periods are stored as text (04101 keeps its zero), so MIN and MAX compare them as strings.
    // ORDER BY game puts current before original.
    EXPECT_EQ(storedColumn(*service, perGame),
              (std::vector<std::string>{"current 664 20101 25028", "original 2497 04101 20100"}));
    // The current game's last numbers run 0-14; the original game's are single digits.
    EXPECT_EQ(storedColumn(*service, "SELECT digits FROM draws WHERE game = 'current' AND "
                                     "period IN ('20101', '25027') ORDER BY period"),
              (std::vector<std::string>{"369543c", "823560c"}));
    // The current game stores 10-14 as the letters a-e, one character per number (12 as c in
    // 20101). No original row may hold any of those letters.
    EXPECT_EQ(storedColumn(*service, "SELECT COUNT(*) FROM draws WHERE game = 'original' AND "
                                     "(digits LIKE '%a%' OR digits LIKE '%b%' OR digits LIKE "
                                     "'%c%' OR digits LIKE '%d%' OR digits LIKE '%e%')")
                  .front(),
              "0");
}

// Records are period*digits*date, separated by '|' and newest first. The newest is 20100 although
// current draws up to 25028 are stored, so this listing holds only seven-digit draws.
TEST_P(RealDraws, PastDrawsEndWithTheLastSevenDigitDraw) {
    const Text reply = get(*service, lotteryTarget("36", false)).text();
    const auto records = splitText(reply, '|');
    ASSERT_GT(records.size(), 300u);
    const auto newest = splitText(records.front(), '*');
    ASSERT_EQ(newest.size(), 3u);
    EXPECT_EQ(newest[0], "20100");
    EXPECT_EQ(newest[2], "2020-10-13");
    for (const auto& record : records) {
        EXPECT_EQ(splitText(record, '*')[1].size(), 7u);
    }
}

TEST_P(RealDraws, RecommendationIsServedAndStoredForTheNextPeriod) {
    const Text reply = get(*service, lotteryTarget("1", true)).text();
    const RecommendationReply read = parseRecommendationReply(reply);
    EXPECT_TRUE(read.succeeded()) << reply;
    // The recommendation has one entry for each of the seven positions of a draw.
    EXPECT_EQ(read.positions.size(), 7u) << reply;
    // The draw of 20101 is the current game's, so the page of the original game's 20100 has no
    // prediction stored for it.
    const auto page = get(*service, "/soft/qelvarin/php/ycjg.php");
    // Both markers are searched for as raw bytes of the body, so this source's encoding must match
    // the page's.
    EXPECT_NE(page.body.find("第20100期"), std::string::npos);
    EXPECT_NE(page.body.find("没有保存的预测"), std::string::npos);
    const auto news = get(*service, "/news/news.php?class2=81");
    EXPECT_NE(news.body.find("20101"), std::string::npos);
}

// A wrong header fails the whole import with a non-zero exit instead of refusing rows one by one.
TEST_P(DrawsImport, RefusesFilesThatAreNotTheResultsLayout) {
    ServiceProcess service;
    const auto& folder = service.folder();
    // The temporary stream is flushed and closed at the end of the statement, before the import
    // reads the file.
    std::ofstream(folder / "other.csv") << "date,period,numbers\n2020-01-01,20001,1 2 3 4 5 6 7\n";
    const auto result = service.run({"import-draws", (folder / "other.csv").string()});
    EXPECT_NE(result.exitStatus, 0);
    EXPECT_NE(result.err.find("header"), std::string::npos);
}

TEST_P(DrawsImport, NewDrawsReachTheRunningServiceAndConflictsAreRefused) {
    ServiceProcess service;
    const auto& folder = service.folder();
    const auto file = (folder / "draws.csv").string();
    // 20002 and 20001 are valid, given out of period order. 20003 has three numbers, 2020-02-30 is
    // no date, and 19005 is dated 2020, so 2 are imported and 3 refused. This header starts with
    // extra bytes that the second file's header lacks; both forms are accepted.
    std::ofstream(file) << "\xEF\xBB\xBF开奖时间,期号,中奖号码\n"
                        << "2020-01-03,20002,1 2 3 4 5 6 7\n"
                        << "2020-01-01,20001,7 6 5 4 3 2 1\n"
                        << "2020-01-05,20003,1 2 3\n"
                        << "2020-02-30,20004,1 2 3 4 5 6 7\n"
                        << "2020-01-07,19005,1 2 3 4 5 6 7\n";
    const auto first = service.run({"import-draws", file});
    EXPECT_EQ(countOf(first.out, "draws"), 2) << first.out;
    EXPECT_EQ(countOf(first.out, "refused"), 3) << first.out;
    EXPECT_NE(first.out.find("has 3 numbers, not 7"), std::string::npos);
    EXPECT_NE(first.out.find("2020-02-30"), std::string::npos);
    EXPECT_NE(first.out.find("does not belong to the year"), std::string::npos);
    const Text reply = get(service, lotteryTarget("", false)).text();
    // The reply is ordered by period, newest first, whatever the file order, with each draw's
    // numbers joined into one digit string.
    EXPECT_EQ(reply, "20002*1234567*2020-01-03|20001*7654321*2020-01-01");

    // 20002 with other numbers conflicts with the stored row and is refused. 20004, refused before
    // for its date, now has a real date and is imported.
    std::ofstream(file) << "开奖时间,期号,中奖号码\n2020-01-03,20002,9 9 9 9 9 9 9\n"
                        << "2020-01-07,20004,0 0 0 0 0 0 0\n";
    const auto second = service.run({"import-draws", file});
    EXPECT_NE(second.out.find("already stored with another date or other numbers"),
              std::string::npos);
    // The cached answers follow the new draw without a restart.
    const auto newest = [](const HttpReply& reply) { return splitText(reply.text(), '|').front(); };
    // The predicate waits for 20004 as the newest record. The outer check needs that reply to show
    // it, from the running service, without a restart.
    EXPECT_EQ(newest(getOnce(service, lotteryTarget("", false),
                             [&](const HttpReply& reply) {
                                 return newest(reply) == "20004*0000000*2020-01-07";
                             })),
              "20004*0000000*2020-01-07");
}

// Each line that fits neither game is refused with its line number and reason; the others are
// stored in their game.
TEST_P(DrawsImport, LinesThatFitNeitherGameAreRefusedWithTheirReason) {
    struct Line {
        const char* text;
        // A reason only needs to appear within that line's refusal message, not be the whole
        // message.
        const char* reason; // empty: imported
    };
    // Rows on both sides of the change at 20100/20101. In the current game only position 7 may
    // reach 14, and in the original game every position is 0-9. The second 20100 is dated after
    // 20101's draw and 20102 before 20100's, so neither fits. Only three rows are imported.
    const Line lines[] = {
        {"2020-10-16,20101,3 6 9 5 4 3 12", ""},
        {"2020-10-13,20100,5 6 0 0 2 1 7", ""},
        {"2021-01-03,21001,0 0 0 0 0 0 14", ""},
        {"2021-01-05,21002,1 2 3 4 5 6 15", "position 7 holds 15, which is not a number 0-14"},
        {"2021-01-08,21003,1 2 3 4 5 10 3", "position 6 holds 10, which is not a number 0-9"},
        {"2020-10-11,20099,1 2 3 4 5 6 10", "position 7 holds 10, which is not a number 0-9 (the "
                                            "original game)"},
        {"2020-10-18,20100,1 2 3 4 5 6 7", "does not fit the game change"},
        {"2020-10-11,20102,1 2 3 4 5 6 7", "does not fit the game change"},
        {"2021-01-10,21004,1 2 3 4 5 6", "has 6 numbers, not 7"},
        {"2021-01-12,21005,1 2 3 4 5 6 07", "position 7 holds 07"},
        {"2021-01-15,21006,1 2 3 4 5 6 -1", "position 7 holds -1"},
    };
    ServiceProcess service;
    const auto file = (service.folder() / "games.csv").string();
    {
        std::ofstream out(file);
        out << "开奖时间,期号,中奖号码\n";
        for (const Line& line : lines) {
            out << line.text << "\n";
        }
    }
    const auto result = service.run({"import-draws", file});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(countOf(result.out, "draws"), 3) << result.out;
    for (std::size_t i = 0; i < std::size(lines); ++i) {
        SCOPED_TRACE(lines[i].text);
        const std::string prefix = "refused line " + std::to_string(i + 2) + ": ";
        const auto at = result.out.find(prefix);
        if (std::string(lines[i].reason).empty()) {
            EXPECT_EQ(at, std::string::npos) << result.out;
            continue;
        }
        ASSERT_NE(at, std::string::npos) << result.out;
        // When the message is the last line with no newline, end is npos and substr stops at the
        // end of the output.
        const auto end = result.out.find('\n', at);
        EXPECT_NE(result.out.substr(at, end - at).find(lines[i].reason), std::string::npos)
            << result.out.substr(at, end - at);
    }
    // 12 is stored as c and 14 as e, so 20101 and 21001 come back as 369543c and 000000e.
    EXPECT_EQ(storedColumn(service, "SELECT game || ' ' || period || ' ' || digits FROM draws "
                                    "ORDER BY game, period"),
              (std::vector<std::string>{"current 20101 369543c", "current 21001 000000e",
                                        "original 20100 5600217"}));
}

// Both fixtures run once on each storage engine.
VELMORA_ON_EACH_ENGINE(RealDraws);
VELMORA_ON_EACH_ENGINE(DrawsImport);

} // namespace
} // namespace velmora::service::testing
