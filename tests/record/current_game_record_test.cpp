// The current game's record: scored with the last position's fifteen numbers, compared with the
// exact chance of hits whose chances differ by position, and fetched through version 2 from a
// service on 127.0.0.1.
#include "protocol/recommendation_text.h"
#include "protocol/v2_messages.h"
#include "record/current_record_request.h"
#include "record/game_record_score.h"
#include "support/scripted_http_server.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora {
namespace {

using protocol::Game;
using velmora::testing::ScriptedHttpServer;
using velmora::testing::ScriptedReply;

// Selected 1 2 3 0 0 0 12; level one of the front positions {4, 5}, of the last {11, 12, 13}.
std::string adviceText() {
    protocol::Advice advice;
    const std::array<int, 7> selected = {1, 2, 3, 0, 0, 0, 12};
    for (std::size_t p = 0; p < 7; ++p) {
        protocol::PositionAdvice& position = advice.positions[p];
        position.selected = selected[p];
        position.levels[0] = p == 6 ? std::vector<int>{11, 12, 13} : std::vector<int>{4, 5};
        position.levels[1] = p == 6 ? std::vector<int>{1, 2, 3} : std::vector<int>{6, 7};
        position.levels[2] = p == 6 ? std::vector<int>{4, 5, 6, 7} : std::vector<int>{8, 9};
        position.levels[3] = p == 6 ? std::vector<int>{8, 9, 10, 14} : std::vector<int>{1, 2, 3};
    }
    advice.combined.push_back({1, 2, 3, 0, 0, 0, 12});
    return protocol::canonicalRecommendationText(Game::current, advice);
}

TEST(CurrentGameRecord, ASelectedTwoDigitLastIsScoredWhole) {
    const ScoredPrediction scored = scorePrediction(Game::current, adviceText(), "12345512");
    EXPECT_EQ(scored.selectedNumbers[6], 12);
    EXPECT_EQ(scored.selectedHits, 4); // 1, 2, 3 and the last 12
    EXPECT_TRUE(scored.hits[6]);
    // Level one holds 4 and 5 in front (drawn at positions 4, 5 and 6) and 12 last.
    EXPECT_EQ(scored.levelHits[0], 4);
    EXPECT_DOUBLE_EQ(scored.levelChanceSum[0], 6 * 2 / 10.0 + 3 / 15.0);
    // The last drawn 1 is not 12: the last digit of the selection is no hit.
    EXPECT_FALSE(scorePrediction(Game::current, adviceText(), "1234551").hits[6]);
    // A text of the other game, or a draw that is not one, scores nothing.
    EXPECT_EQ(scorePrediction(Game::current, "1*2*3*4*5", "12345512").selectedHits, 0);
    EXPECT_EQ(scorePrediction(Game::current, adviceText(), "12345515").selectedHits, 0);
}

TEST(CurrentGameRecord, ChanceIsTheExactSumOfDifferentChances) {
    const ScoredPrediction scored = scorePrediction(Game::current, adviceText(), "12345512");
    const std::vector<std::optional<ScoredPrediction>> predictions(40, scored);
    const ChanceComparison comparison = compareWithChance(predictions, Game::current);
    std::vector<double> chances;
    for (int draw = 0; draw < 40; ++draw) {
        chances.insert(chances.end(), 6, 0.1);
        chances.push_back(1.0 / 15);
    }
    const ChanceRange exact = chanceRange95(chances);
    EXPECT_EQ(comparison.bandLow, exact.low);
    EXPECT_EQ(comparison.bandHigh, exact.high);
    EXPECT_NEAR(comparison.expectedHits, 40 * (0.6 + 1.0 / 15), 1e-9);
    EXPECT_EQ(comparison.selectedHits, 160);
    EXPECT_NEAR(comparison.levelChance(0), (1.2 + 0.2) / 7, 1e-12);
    // The original game's rule over the same draws differs: it would be seven chances of 1/10.
    const ChanceComparison original = compareWithChance(predictions, Game::original);
    EXPECT_NEAR(original.expectedHits, 28.0, 1e-9);
    EXPECT_FALSE(original.levelChanceSums.has_value());
}

protocol::RecordReply sentRecord() {
    protocol::RecordReply reply;
    reply.game = Game::current;
    reply.library = 3;
    reply.entries.push_back({"25029", "2025-03-11T20:30:00+08:00", adviceText(),
                             std::string(32, 'a'), {1, 2, 3, 4, 5, 5, 12}});
    reply.entries.push_back({"25028", "2025-03-09T20:30:00+08:00", adviceText(),
                             std::string(32, 'b'), {0, 0, 0, 0, 0, 0, 0}});
    return reply;
}

TEST(CurrentGameRecord, AVersionTwoRecordIsFetchedAndRead) {
    ScriptedHttpServer server;
    server.answer("/v2/games/current/record",
                  ScriptedReply{protocol::writeRecordReply(sentRecord()),
                                std::string(protocol::jsonContentType)});
    const Text url = currentRecordUrl("http://" + server.hostPort(), 3, 200);
    EXPECT_TRUE(url.ends_with("/v2/games/current/record?library=3&count=200"));
    const RecordFetch fetch = fetchCurrentRecord(url);
    ASSERT_EQ(fetch.outcome, RecordOutcome::received);
    EXPECT_EQ(fetch.record.library, 3);
    ASSERT_EQ(fetch.record.entries.size(), 2u);
    EXPECT_EQ(fetch.record.entries[0].period, "25029");
    EXPECT_EQ(fetch.record.entries[0].digits, "12345512");
    EXPECT_EQ(fetch.record.entries[1].digits, "0000000");
    EXPECT_EQ(fetch.record.entries[0].text, adviceText());
}

TEST(CurrentGameRecord, AServiceWithoutVersionTwoOrAnotherGamesRecordIsNoRecord) {
    ScriptedHttpServer server;
    const Text base = "http://" + server.hostPort();
    EXPECT_EQ(fetchCurrentRecord(currentRecordUrl(base, 1, 200)).outcome, RecordOutcome::notOffered);

    protocol::RecordReply original = sentRecord();
    original.game = Game::original;
    server.answer("/v2/games/current/record",
                  ScriptedReply{protocol::writeRecordReply(original),
                                std::string(protocol::jsonContentType)});
    EXPECT_EQ(fetchCurrentRecord(currentRecordUrl(base, 1, 200)).outcome, RecordOutcome::failed);
    server.answer("/v2/games/current/record", std::string("zj*1*0"));
    EXPECT_EQ(fetchCurrentRecord(currentRecordUrl(base, 1, 200)).outcome, RecordOutcome::failed);
}

} // namespace
} // namespace velmora
