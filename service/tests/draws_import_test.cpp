// The official results file: rows that do not fit seven one-digit positions are refused one by
// one, the rest imported once, then served.
#include "service_engines.h"
#include "service_http.h"

#include "lottery/recommendation_reply.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

namespace velmora::service::testing {
namespace {

class DrawsImport : public OnEachEngine {};

using velmora::testing::withImportedDraws;

int countOf(const std::string& summary, const std::string& what) {
    std::smatch match;
    const std::regex pattern("([0-9]+) " + what);
    return std::regex_search(summary, match, pattern) ? std::stoi(match[1]) : -1;
}

velmora::testing::ServiceOptions withTheRealDraws() {
    return withImportedDraws(realDrawsFile());
}

class RealDraws : public SharedService<withTheRealDraws, OnEachEngine> {};

TEST_P(RealDraws, SecondImportChangesNothingAndRefusesTheChangedGameRowByRow) {
    const auto again = service->run({"import-draws", realDrawsFile()});
    ASSERT_EQ(again.exitStatus, 0) << again.err;
    EXPECT_EQ(countOf(again.out, "draws"), 0) << again.out;
    const int present = countOf(again.out, "already present");
    const int refused = countOf(again.out, "refused");
    EXPECT_EQ(present + refused, 3161);
    EXPECT_EQ(refused, 3161 - 2497) << "draws 04101 to 20100 fit";
    // Every refused row names its line and why it does not fit.
    EXPECT_NE(again.out.find("refused line 2: period 25028 (2025-03-16) belongs to the game as "
                             "changed at period 20101"),
              std::string::npos)
        << again.out.substr(0, 400);
    // The game changed at 20101; 20100 and older fit.
    EXPECT_NE(again.out.find("period 20101 (2020-10-16)"), std::string::npos);
    EXPECT_EQ(again.out.find("period 20100 "), std::string::npos);
}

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
    EXPECT_EQ(read.positions.size(), 7u) << reply;
    // The draw of 20101 does not fit, so the page of 20100 has no prediction stored for it.
    const auto page = get(*service, "/soft/qelvarin/php/ycjg.php");
    EXPECT_NE(page.body.find("第20100期"), std::string::npos);
    EXPECT_NE(page.body.find("没有保存的预测"), std::string::npos);
    const auto news = get(*service, "/news/news.php?class2=81");
    EXPECT_NE(news.body.find("20101"), std::string::npos);
}

TEST_P(DrawsImport, RefusesFilesThatAreNotTheResultsLayout) {
    ServiceProcess service;
    const auto& folder = service.folder();
    std::ofstream(folder / "other.csv") << "date,period,numbers\n2020-01-01,20001,1 2 3 4 5 6 7\n";
    const auto result = service.run({"import-draws", (folder / "other.csv").string()});
    EXPECT_NE(result.exitStatus, 0);
    EXPECT_NE(result.err.find("header"), std::string::npos);
}

TEST_P(DrawsImport, NewDrawsReachTheRunningServiceAndConflictsAreRefused) {
    ServiceProcess service;
    const auto& folder = service.folder();
    const auto file = (folder / "draws.csv").string();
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
    EXPECT_EQ(reply, "20002*1234567*2020-01-03|20001*7654321*2020-01-01");

    std::ofstream(file) << "开奖时间,期号,中奖号码\n2020-01-03,20002,9 9 9 9 9 9 9\n"
                        << "2020-01-07,20004,0 0 0 0 0 0 0\n";
    const auto second = service.run({"import-draws", file});
    EXPECT_NE(second.out.find("already stored with another date or other numbers"),
              std::string::npos);
    // The cached answers follow the new draw without a restart.
    const auto newest = [](const HttpReply& reply) { return splitText(reply.text(), '|').front(); };
    EXPECT_EQ(newest(getOnce(service, lotteryTarget("", false),
                             [&](const HttpReply& reply) {
                                 return newest(reply) == "20004*0000000*2020-01-07";
                             })),
              "20004*0000000*2020-01-07");
}

VELMORA_ON_EACH_ENGINE(RealDraws);
VELMORA_ON_EACH_ENGINE(DrawsImport);

} // namespace
} // namespace velmora::service::testing
