// Commitments to served predictions, the record request and the backtest, over real HTTP and on
// the real official history the repository carries.
#include "protocol/commitment.h"
#include "protocol/recommendation_text.h"
#include "protocol/v2_messages.h"
#include "service/backtest.h"
#include "service/draw_numbers.h"
#include "service/draws_import.h"
#include "service/game_backtest.h"
#include "service/game_recommendation.h"
#include "service/predictions.h"
#include "service/schema.h"
#include "service_engines.h"
#include "service_http.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

namespace velmora::service {
namespace {

// Both suites run once per storage engine, through the instantiations at the end of the file.
class PredictionRecord : public testing::OnEachEngine {};
class BacktestCommand : public testing::OnEachEngine {};

using testing::get;
using testing::lotteryTarget;

// The record request path. The queries below pass the library as sc and a count as n.
const std::string recordTarget = "/soft/qelvarin/php/zj.php";

// A fresh directory under the system temp folder, named by process id and a per-process counter so
// that several in one run never collide. It is removed with everything in it when the object is
// destroyed.
struct TemporaryFolder {
    TemporaryFolder() {
        path = std::filesystem::temp_directory_path() /
               ("velmora-record-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::create_directories(path);
    }
    ~TemporaryFolder() { std::filesystem::remove_all(path); }
    // Writes a results CSV, the header row and then the given lines, into the folder and returns
    // its path for import.
    std::string resultsFile(const std::string& name, const std::string& lines) const {
        std::ofstream(path / name) << "开奖时间,期号,中奖号码\n" << lines;
        return (path / name).string();
    }
    std::filesystem::path path;
    static inline int counter = 0;
};

// Splits a reply on '|' and keeps empty pieces: "a|b|" gives "a", "b" and "", and a reply with no
// bar comes back as one piece.
std::vector<std::string> records(const std::string& reply) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t bar = reply.find('|'); bar != std::string::npos;
         bar = reply.find('|', start)) {
        pieces.push_back(reply.substr(start, bar - start));
        start = bar + 1;
    }
    pieces.push_back(reply.substr(start));
    return pieces;
}

TEST_P(PredictionRecord, AServedPredictionIsFixedAndRevealedOnlyAfterItsDraw) {
    const TemporaryFolder folder;
    // Three drawn periods, the newest 20099, so the served prediction commits to 20100.
    testing::ServiceProcess service(velmora::testing::withImportedDraws(folder.resultsFile(
        "history.csv", "2020-10-11,20099,2 3 8 1 1 5 0\n2020-10-09,20098,1 2 9 2 1 6 0\n"
                       "2020-09-29,20097,5 3 8 4 6 7 1\n")));
    const auto served = get(service, lotteryTarget("2", true));
    ASSERT_EQ(served.status, 200);
    const auto pieces = records(served.body);
    ASSERT_EQ(pieces.size(), 9u) << served.body; // seven positions, combined, commitment
    const auto commitment = parseCommitmentRecord(pieces.back());
    ASSERT_TRUE(commitment) << pieces.back();
    EXPECT_EQ(commitment->period, "20100");
    // The prediction text is the body up to the last bar, without the commitment piece. This is
    // what the record must later reveal.
    const std::string text = served.body.substr(0, served.body.rfind('|'));
    EXPECT_EQ(get(service, lotteryTarget("2", true)).body, served.body); // fixed

    EXPECT_EQ(get(service, recordTarget + "?sc=2&n=10").body, "zj*2*0"); // not drawn yet

    // Importing period 20100 draws the committed period, which reveals its prediction.
    const auto imported = service.run(
        {"import-draws", folder.resultsFile("draw.csv", "2020-10-13,20100,5 6 0 0 2 1 7\n")});
    ASSERT_EQ(imported.exitStatus, 0) << imported.out;
    // Gets a reply whose commitment piece differs from the first one, so the import has taken
    // effect before the record is asked for.
    const auto next = testing::getOnce(service, lotteryTarget("2", true), [&](const auto& reply) {
        return records(reply.body).back() != pieces.back();
    });
    EXPECT_NE(records(next.body).back(), pieces.back());

    const auto record = get(service, recordTarget + "?sc=2&n=10");
    ASSERT_EQ(record.status, 200);
    const auto entries = records(record.body);
    ASSERT_EQ(entries.size(), 2u) << record.body;
    // The one entry's fields are the period, the draw time, the base64 of the prediction text, the
    // nonce in hex and the drawn digits. The draw "5 6 0 0 2 1 7" is recorded as "5600217".
    EXPECT_EQ(entries[0], "zj*2*1");
    const auto fields = splitText(entries[1], '*');
    ASSERT_EQ(fields.size(), 5u);
    EXPECT_EQ(fields[0], "20100");
    EXPECT_EQ(fields[1], "2020-10-13T20:30:00+08:00");
    EXPECT_EQ(base64Decode(fields[2]), text);
    EXPECT_EQ(fields[4], "5600217");
    const auto nonce = nonceFromHex(fields[3]);
    ASSERT_TRUE(nonce);
    // Recomputing the digest from the revealed period, library 2, the text and the nonce must give
    // exactly the digest served before the draw.
    EXPECT_EQ(commitmentDigest("20100", 2, base64Decode(fields[2]), *nonce), commitment->digest);
    // Another library has its own record.
    EXPECT_EQ(get(service, recordTarget + "?sc=3").body, "zj*3*0");
}

TEST_P(PredictionRecord, RequestsOutsideTheRulesGetAnAnswerWithoutRecords) {
    testing::ServiceProcess service;
    // Libraries -1 and 37, counts 0 and 1001, and a count that is not a number are all answered
    // with status 200 and a body holding no '*', so no record fields.
    for (const std::string query : {"?sc=-1", "?sc=37", "?sc=1&n=0", "?sc=1&n=1001", "?sc=1&n=x"}) {
        const auto reply = get(service, recordTarget + query);
        EXPECT_EQ(reply.status, 200) << query;
        EXPECT_EQ(reply.body.find('*'), std::string::npos) << query;
    }
    // The record is served only under this one path, and a path under another name is not found.
    EXPECT_EQ(get(service, "/soft/other/php/zj.php?sc=1").status, 404);
}

TEST_P(PredictionRecord, ADemoStartedOnALaterDayDrawsTheDaysItMissed) {
    velmora::testing::ServiceProcess service(velmora::testing::withDemo());
    const std::string before = get(service, lotteryTarget("1", false)).body;
    const std::string currentDraws = "/v2/games/current/draws?library=36";
    const std::string currentBefore = get(service, currentDraws).body;
    // The demo starts with 40 entries in library 1's record.
    ASSERT_EQ(get(service, recordTarget + "?sc=1&n=1000").body.substr(0, 8), "zj*1*40|");
    // The demo has the current game too: 36 months of its draws and the record of its library.
    const auto draws = protocol::readDrawsReply(currentBefore);
    ASSERT_TRUE(draws) << draws.problem;
    EXPECT_GT(draws.value->draws.size(), 400u);
    // The first field of the served text's first piece must equal the first period in the current
    // game's draws reply.
    EXPECT_EQ(splitText(splitText(before, '|').front(), '*').front(),
              draws.value->draws.front().period);
    EXPECT_EQ(
        protocol::readRecordReply(get(service, "/v2/games/current/record?library=1&count=1000").body)
            .value->entries.size(),
        40u);
    // The service is stopped so that the database can be changed beneath it.
    service.kill();
    {
        // As if the demo had last run before the three newest draws of each game.
        Connection connection(service.databasePath());
        for (const char* game : {"original", "current"}) {
            connection.execute((std::string("DELETE FROM draws WHERE game = '") + game +
                                "' AND period IN (SELECT period FROM draws WHERE game = '" + game +
                                "' ORDER BY draw_date DESC LIMIT 3)")
                                   .c_str());
        }
    }
    // After the restart the demo must put the same draws back, since the served text and the draws
    // reply must match the ones taken before byte for byte.
    service.start();
    EXPECT_EQ(get(service, lotteryTarget("1", false)).body, before);
    EXPECT_EQ(get(service, currentDraws).body, currentBefore);
}

// The official seven-digit history, oldest first, from the file the repository carries.
class Backtest : public ::testing::Test {
protected:
    // Runs once for the whole suite. It opens a fresh database in its own temporary folder,
    // prepares the schema, imports the repository's history and loads all draws oldest first into
    // the shared vector.
    static void SetUpTestSuite() {
        folder = new TemporaryFolder;
        connection = new Connection((folder->path / "draws.db").string());
        prepareDatabase(*connection);
        std::ifstream csv(VELMORA_REPOSITORY_DRAWS);
        importDraws(*connection, csv);
        draws = allDrawsOldestFirst(*connection);
    }
    static void TearDownTestSuite() {
        // The connection is closed before its folder is removed.
        delete connection;
        delete folder;
    }
    static inline TemporaryFolder* folder = nullptr;
    static inline Connection* connection = nullptr;
    static inline std::vector<Draw> draws;
};

TEST_F(Backtest, CoversTheWholeSevenDigitHistory) {
    // There is one prediction fewer than there are draws, because the oldest draw has nothing
    // before it. Prediction k targets draws[k + 1] and is built from the draws up to draws[k].
    ASSERT_EQ(draws.size(), 2497u);
    EXPECT_EQ(draws.front().period, "04101");
    EXPECT_EQ(draws.back().period, "20100");
    const auto predictions = backtestPredictions(draws, 1);
    ASSERT_EQ(predictions.size(), 2496u);
    EXPECT_EQ(predictions.front().period, "04102");
    EXPECT_EQ(predictions.front().basedOnPeriod, "04101");
}

TEST_F(Backtest, EveryPredictionUsesOnlyEarlierDraws) {
    // Draws from a cut on are changed: no prediction up to and including the cut may move.
    for (const int months : {36}) {
        const auto honest = backtestPredictions(draws, months);
        for (const std::size_t cut : {std::size_t(1), std::size_t(700), draws.size() - 1}) {
            std::vector<Draw> changed = draws;
            // Each digit from index cut on is shifted by 3 modulo 10, so '8' becomes '1' and every
            // changed draw differs in every position.
            for (std::size_t i = cut; i < changed.size(); ++i) {
                for (char& digit : changed[i].digits) {
                    digit = static_cast<char>('0' + (digit - '0' + 3) % 10);
                }
            }
            const auto predictions = backtestPredictions(changed, months);
            ASSERT_EQ(predictions.size(), honest.size());
            // Predictions 0 to cut - 1 use only draws before index cut and must not move. With cut
            // 700, predictions 0 to 699 stay the same, while prediction 700, built on the changed
            // draws[700], must differ.
            for (std::size_t target = 1; target <= cut; ++target) {
                ASSERT_EQ(predictions[target - 1].text, honest[target - 1].text)
                    << "months " << months << ", cut " << cut << ", target " << target;
            }
            // When cut is the last draw, no prediction is built on it, so the difference check is
            // skipped.
            if (cut + 1 < draws.size()) {
                EXPECT_NE(predictions[cut].text, honest[cut].text); // the change does reach on
            }
        }
    }
}

TEST_F(Backtest, PredictsWhatTheServiceWouldHaveServed) {
    for (const int months : {12}) {
        const auto predictions = backtestPredictions(draws, months);
        for (const std::size_t target : {std::size_t(1), std::size_t(400), draws.size() - 1}) {
            // Prediction target - 1 is built on draws[target - 1], so the service's prediction
            // from that draw as newest must have the same text.
            EXPECT_EQ(predictions[target - 1].text,
                      predictFrom(*connection, draws[target - 1], months))
                << "months " << months << ", target " << target;
        }
    }
}

// The current game on its 664 official draws (20101-25028): the selected numbers hit as often as
// chance lets them. The figures are those of the README's table.
TEST_F(Backtest, CurrentGameSelectedNumbersStayWithinTheRangeOfChance) {
    const auto current = allDrawsOldestFirst(*connection, Game::current);
    // The 664 draws give 663 scored predictions, because the first draw has none before it. Six
    // front positions each give 6 x 663 = 3978 positions.
    ASSERT_EQ(current.size(), 664u);
    EXPECT_EQ(current.front().period, "20101");
    EXPECT_EQ(current.back().period, "25028");
    struct Case {
        int months;
        int frontHits; // of 6 x 663 positions, chance 1/10
        int lastHits;  // of 663, chance 1/15
    };
    for (const Case c : {Case{1, 393, 38}, Case{36, 390, 57}}) {
        SCOPED_TRACE(c.months);
        const auto score =
            scoreGameBacktest(Game::current, backtestPredictions(current, c.months));
        ASSERT_EQ(score.draws, 663);
        EXPECT_EQ(score.front.positions, 6 * 663);
        EXPECT_EQ(score.front.selectedHits, c.frontHits);
        EXPECT_EQ(score.last.selectedHits, c.lastHits);
        const auto front = chanceRange999(score.front.positions, 0.1);
        const auto last = chanceRange999(score.last.positions, 1.0 / 15);
        // Each hit count must lie strictly inside the range chanceRange999 gives for its number of
        // positions and its chance per position.
        EXPECT_GT(score.front.selectedHits, front[0]);
        EXPECT_LT(score.front.selectedHits, front[1]);
        EXPECT_GT(score.last.selectedHits, last[0]);
        EXPECT_LT(score.last.selectedHits, last[1]);
        EXPECT_DOUBLE_EQ(score.last.levelChance(3), 4.0 / 15);
    }
}

// The rule written once for both games gives the original game exactly its original text.
TEST_F(Backtest, TheGameRuleGivesTheOriginalTextForTheOriginalGame) {
    for (const int months : {1, 36}) {
        for (const std::size_t target : {std::size_t(30), std::size_t(1500), draws.size() - 1}) {
            // The library ending at the target draw is turned into numbers and run through the
            // rule written for both games. Dereferencing drawNumbers requires every stored draw in
            // it to convert.
            const auto library = libraryEndingWith(*connection, draws[target], months);
            std::vector<protocol::Numbers> numbers;
            for (const Draw& draw : library) {
                numbers.push_back(*drawNumbers(draw));
            }
            EXPECT_EQ(protocol::canonicalRecommendationText(
                          Game::original, recommendGame(Game::original, numbers)),
                      predictFrom(*connection, draws[target], months))
                << "months " << months << ", target " << target;
        }
    }
}

TEST_P(BacktestCommand, PrintsTheComparisonForTheStoredHistory) {
    testing::ServiceProcess service(velmora::testing::withImportedDraws(VELMORA_REPOSITORY_DRAWS));
    const auto result = service.run({"backtest", "--library", "3"});
    ASSERT_EQ(result.exitStatus, 0) << result.out;
    // The 3-month library of the original game gives 2496 predictions, from 04102 to 20100, as the
    // suite above counts.
    EXPECT_NE(result.out.find("backtest of the 3-month library over 2496 draws (04102 to 20100)"),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("selected digits: "), std::string::npos);
    EXPECT_NE(result.out.find("level four: "), std::string::npos);
    // Library 37 and an unknown game name both end with exit status 2.
    EXPECT_EQ(service.run({"backtest", "--library", "37"}).exitStatus, 2);
    const auto current = service.run({"backtest", "--game", "current", "--library", "1"});
    ASSERT_EQ(current.exitStatus, 0) << current.err;
    EXPECT_NE(current.out.find("backtest of the current game's 1-month library over 663 draws "
                               "(20102 to 25028)"),
              std::string::npos)
        << current.out;
    // These figures are those of the 1-month case in the current-game backtest above: 393 hits of
    // 3978 front positions and 38 of 663 last ones.
    EXPECT_NE(current.out.find("front selected numbers: 393 hits of 3978 positions"),
              std::string::npos);
    EXPECT_NE(current.out.find("last selected numbers: 38 hits of 663 positions"),
              std::string::npos);
    EXPECT_EQ(service.run({"backtest", "--game", "later"}).exitStatus, 2);
}

// Runs each of the two per-engine suites on every engine.
VELMORA_ON_EACH_ENGINE(PredictionRecord);
VELMORA_ON_EACH_ENGINE(BacktestCommand);

} // namespace
} // namespace velmora::service
