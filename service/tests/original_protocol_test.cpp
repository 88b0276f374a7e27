// The original protocol's replies, byte for byte: a service on the official results file and
// fixed members answers every deterministic request exactly as the recorded replies in
// data/original_replies/ say. The recommendations are compared without their commitment record,
// whose nonce is random.
//
// To record the replies again (only when a change of a reply is intended):
//   VELMORA_RECORD_ORIGINAL_REPLIES=1 build/release/service/tests/service_original_protocol_tests
#include "protocol/commitment.h"
#include "protocol/v2_messages.h"
#include "service_engines.h"
#include "service_http.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

namespace velmora::service {
namespace {

using testing::form;
using testing::lotteryTarget;

// Every case's fixture is looked up in this folder as its name plus ".txt", and in recording mode
// it is written here.
const std::filesystem::path fixtureFolder = VELMORA_ORIGINAL_REPLIES;

// The shared service gets the draws of the real results file and a fixed public host, so replies
// that name the host stay the same whichever free port the test's service gets.
velmora::testing::ServiceOptions officialHistory() {
    auto options = velmora::testing::withImportedDraws(testing::realDrawsFile());
    // Host discovery and the update check name the public host, not the free port.
    options.serveArguments = {"--public-host", "velmora.example:8080"};
    return options;
}

// Members and rebates go into the shared service once, and the membersAdded flag keeps later tests
// of the suite from adding them again.
class OriginalProtocol : public testing::SharedService<officialHistory, testing::OnEachEngine> {
protected:
    void SetUp() override {
        SharedService::SetUp();
        // When the base SetUp has skipped this run, nothing is added and the flag stays false.
        if (!IsSkipped() && !membersAdded) {
            ASSERT_TRUE(service->addMember("张三", "abc12"));
            ASSERT_TRUE(service->addMember("李四", "li4pw"));
            ASSERT_TRUE(service->addMember("王五", "wang5"));
            // Both rebates belong to the first member and none to the second, so the two wallet
            // cases show a summary with rebates and one without.
            ASSERT_TRUE(service->addRebate("张三", "小王", "12.50"));
            ASSERT_TRUE(service->addRebate("张三", "lucky8", "30"));
            membersAdded = true;
        }
    }
    static void TearDownTestSuite() {
        SharedService::TearDownTestSuite();
        // Resetting the flag after the shared service is torn down lets the next SetUp add the
        // members to the service it gets.
        membersAdded = false;
    }
    static inline bool membersAdded = false;
};

// The reply without a trailing commitment record.
std::string withoutCommitment(const std::string& body) {
    // The search is for the last "|c=", so "A|B|c=xyz" gives "A|B". A reply without a commitment
    // record comes back unchanged.
    const auto bar = body.rfind("|c=");
    return bar == std::string::npos ? body : body.substr(0, bar);
}

// Reads the whole file in binary mode, so the line breaks are compared exactly. An unreadable file
// gives an empty string, which is why the test first asserts that the fixture exists.
std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Cases marked as recommendations lose their commitment record before the comparison and before
// recording.
struct ReplyCase {
    const char* name; // the fixture file, without ".txt"
    std::string target;
    bool recommendation = false;
};

// In this order: a refused password counts against its account, so each account that is
// refused is a different one, and nothing here changes what a later case sees.
std::vector<ReplyCase> replyCases() {
    // The first member's name and password are encoded once here and reused by the member cases
    // below.
    const std::string zhang = form("张三");
    const std::string zhangPassword = form("abc12");
    // An empty library, library 37, a library that is not a number and a record count of 0 are
    // recorded like the valid ones, so whatever the service answers to them is fixed as well.
    return {
        {"host_discovery", "/payjs/fh.php"},
        {"update_check", "/soft/qelvarin/bbxx_win.php"},
        {"update_check_other_application", "/soft/other/bbxx_win.php"},
        {"past_draws_default_library", lotteryTarget("", false)},
        {"past_draws_library_0", lotteryTarget("0", false)},
        {"past_draws_1_month", lotteryTarget("1", false)},
        {"past_draws_3_months", lotteryTarget("3", false)},
        {"past_draws_12_months", lotteryTarget("12", false)},
        {"past_draws_36_months", lotteryTarget("36", false)},
        {"past_draws_member", lotteryTarget("2", false, zhang, zhangPassword)},
        {"past_draws_library_37", lotteryTarget("37", false)},
        {"past_draws_library_not_a_number", lotteryTarget("x1", false)},
        {"past_draws_wrong_password", lotteryTarget("1", false, form("李四"), form("nope"))},
        {"past_draws_unknown_member", lotteryTarget("1", false, form("赵六"), form("nope"))},
        {"recommendation_default_library", lotteryTarget("", true), true},
        {"recommendation_1_month", lotteryTarget("1", true), true},
        {"recommendation_6_months", lotteryTarget("6", true), true},
        {"recommendation_36_months", lotteryTarget("36", true), true},
        {"recommendation_member", lotteryTarget("12", true, zhang, zhangPassword), true},
        {"recommendation_library_37", lotteryTarget("37", true), true},
        {"record_1_month", "/soft/qelvarin/php/zj.php?sc=1&n=10"},
        {"record_count_0", "/soft/qelvarin/php/zj.php?sc=1&n=0"},
        {"record_library_37", "/soft/qelvarin/php/zj.php?sc=37"},
        {"login", testing::loginTarget("张三", "abc12")},
        {"login_wrong_password", testing::loginTarget("王五", "wrong")},
        {"login_unknown_account", testing::loginTarget("赵六", "abc12")},
        {"wallet_summary", testing::walletTarget("张三", "abc12")},
        {"wallet_summary_no_rebates", testing::walletTarget("李四", "li4pw")},
        {"password_change_without_current",
         "/payjs/zc.php?zh=" + zhang + "&mm=" + form("new12") + "&lx=qelvarin&cz=mm"},
        {"unknown_account_action", "/payjs/zc.php?zh=" + zhang + "&lx=qelvarin&cz=xx"},
        {"withdrawal_above_balance",
         testing::withdrawalTarget("张三", "abc12", "500", "支付宝:zhang@example.com")},
        {"withdrawal_not_a_number",
         testing::withdrawalTarget("张三", "abc12", "abc", "支付宝:zhang@example.com")},
    };
}

TEST_P(OriginalProtocol, RepliesAreTheRecordedOnesByteForByte) {
    // Only whether the variable is present is checked, so any value, even an empty one, turns
    // recording on.
    const bool recording = std::getenv("VELMORA_RECORD_ORIGINAL_REPLIES") != nullptr;
    for (const ReplyCase& replyCase : replyCases()) {
        SCOPED_TRACE(replyCase.name);
        const auto reply = testing::get(*service, replyCase.target);
        // Each fixture holds the status line and then the body. For example, status 200 with the
        // body "x|c=…" on a recommendation is stored as "200\nx".
        const std::string body =
            std::to_string(reply.status) + "\n" +
            (replyCase.recommendation ? withoutCommitment(reply.body) : reply.body);
        const auto fixture = fixtureFolder / (std::string(replyCase.name) + ".txt");
        if (recording) {
            // In recording mode nothing is compared, so the run passes whatever the service
            // answers.
            std::ofstream(fixture, std::ios::binary) << body;
            continue;
        }
        // The assertion ends the whole test at the first missing fixture, but a differing reply
        // only fails with EXPECT, so one run reports every case that differs, named by
        // SCOPED_TRACE and its target.
        ASSERT_TRUE(std::filesystem::exists(fixture)) << fixture;
        EXPECT_EQ(body, fileText(fixture)) << replyCase.target;
    }
}

// The same service through protocol version 2: both games of the official file kept apart, and
// the original game's prediction the same fixed text and digest through either protocol.
TEST_P(OriginalProtocol, Version2ServesBothGamesOfTheOfficialFile) {
    // The game list comes in a fixed order: index 0 is the original game and index 1 is the
    // current game.
    const auto games = protocol::readGamesReply(testing::get(*service, "/v2/").body);
    ASSERT_TRUE(games) << games.problem;
    ASSERT_EQ(games.value->games.size(), 2u);
    EXPECT_EQ(games.value->games[0].latestPeriod, "20100");
    EXPECT_EQ(games.value->games[0].nextPeriod, "20101");
    EXPECT_EQ(games.value->games[1].latestPeriod, "25028");
    EXPECT_EQ(games.value->games[1].nextPeriod, "25029");

    // The first draw has the latest period of game 1, so the draws are listed newest first.
    const auto draws = protocol::readDrawsReply(
        testing::get(*service, "/v2/games/current/draws?library=36").body);
    ASSERT_TRUE(draws) << draws.problem;
    ASSERT_GT(draws.value->draws.size(), 300u);
    EXPECT_EQ(draws.value->draws.front().period, "25028");
    EXPECT_EQ(draws.value->draws.front().numbers, (protocol::Numbers{3, 4, 1, 6, 9, 7, 3}));
    EXPECT_EQ(draws.value->draws[1].numbers[6], 12);

    const std::string currentTarget = "/v2/games/current/recommendation?library=1";
    const auto current = testing::get(*service, currentTarget);
    const auto recommendation = protocol::readRecommendationReply(current.body);
    ASSERT_TRUE(recommendation) << recommendation.problem;
    EXPECT_EQ(recommendation.value->period, "25029");
    EXPECT_EQ(recommendation.value->basedOnPeriod, "25028");
    const auto& last = recommendation.value->advice.positions[6];
    EXPECT_EQ(last.levels[2].size() + last.levels[3].size(), 8u);
    // A second request gives the same bytes, so the current game's recommendation for a period is
    // fixed and not drawn anew.
    EXPECT_EQ(testing::get(*service, currentTarget).body, current.body); // fixed
    // The current game has no record entries for library 1.
    EXPECT_EQ(protocol::readRecordReply(
                  testing::get(*service, "/v2/games/current/record?library=1").body)
                  .value->entries.size(),
              0u);

    // The same original game and library 12 are asked for through both protocols.
    const auto v1 = testing::get(*service, lotteryTarget("12", true)).body;
    const auto v2 = protocol::readRecommendationReply(
        testing::get(*service, "/v2/games/original/recommendation?library=12").body);
    ASSERT_TRUE(v2) << v2.problem;
    // The canonical text of the version 2 advice must equal the version 1 body without its
    // commitment record.
    EXPECT_EQ(protocol::canonicalRecommendationText(protocol::Game::original, v2.value->advice),
              withoutCommitment(v1));
    // The text after the last bar is the commitment record. Its digest and period must match the
    // fields of the version 2 reply.
    const auto commitment = parseCommitmentRecord(v1.substr(v1.rfind('|') + 1));
    ASSERT_TRUE(commitment) << v1;
    EXPECT_EQ(v2.value->commitment, commitment->digest);
    EXPECT_EQ(v2.value->period, commitment->period);
}

// Both tests above run once for each parameter this macro instantiates.
VELMORA_ON_EACH_ENGINE(OriginalProtocol);

} // namespace
} // namespace velmora::service
