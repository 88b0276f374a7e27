// Protocol version 2 as the client will read it: the canonical recommendation text, the
// commitments of both games, and readers that refuse what breaks the rules and pass by what
// they do not know.
#include "protocol/commitment.h"
#include "protocol/game_commitment.h"
#include "protocol/recommendation_text.h"
#include "protocol/v2_messages.h"

#include <gtest/gtest.h>

namespace velmora::protocol {
namespace {

// Positions 0 to 5 select their own index, and one of their levels is empty to exercise "**".
// Position 6 selects 12 and spreads the other fourteen numbers from 0 to 14 over four levels.
// There are two combined lines of seven numbers.
Advice currentAdvice() {
    Advice advice;
    for (int position = 0; position < gamePositions; ++position) {
        advice.positions[static_cast<std::size_t>(position)] = {position, {{{1}, {2, 3}, {}, {9}}}};
    }
    advice.positions[6] = {12, {{{3, 0, 1}, {2, 4, 5}, {6, 7, 8, 9}, {10, 11, 13, 14}}}};
    advice.combined = {{0, 1, 2, 3, 4, 5, 12}, {0, 1, 2, 3, 4, 5, 3}};
    return advice;
}

TEST(CanonicalText, CurrentGameTextIsReadBackToTheSameNumbers) {
    const Advice advice = currentAdvice();
    const std::string text = canonicalRecommendationText(Game::current, advice);
    // Inside a position, fields are joined by "*" and a level's numbers by single spaces.
    // Positions are joined by "|", and the two combined lines are comma lists joined by "&".
    EXPECT_EQ(text, "0*1*2 3**9|1*1*2 3**9|2*1*2 3**9|3*1*2 3**9|4*1*2 3**9|5*1*2 3**9|"
                    "12*3 0 1*2 4 5*6 7 8 9*10 11 13 14|0,1,2,3,4,5,12&0,1,2,3,4,5,3");
    const auto read = readCanonicalRecommendationText(Game::current, text);
    ASSERT_TRUE(read);
    // Writing what was read gives the same text, so only text in its written form is accepted.
    EXPECT_EQ(canonicalRecommendationText(Game::current, *read), text);
    EXPECT_EQ(read->positions[6].levels[3], (std::vector<int>{10, 11, 13, 14}));
}

// In the original game each combined line is seven bare digits with no commas. For example,
// "2332250" reads as {2,3,3,2,2,5,0}.
TEST(CanonicalText, OriginalGameTextIsTheOriginalReply) {
    const std::string original = "2*6 5*1 9*4 8*0 3 7|3*9 5*6 2*7 8*0 1 4|3*9 0*8 5*2 1*4 6 7|"
                                 "2*0 3*1 6*8 7*4 5 9|1*2 0*8 5*6 9*3 4 7|5*9 6*1 8*7 3*0 2 4|"
                                 "0*7 4*2 9*6 1*3 5 8|2332150&2332250&2392150&2392250";
    const auto read = readCanonicalRecommendationText(Game::original, original);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->combined[1], (Numbers{2, 3, 3, 2, 2, 5, 0}));
    EXPECT_EQ(canonicalRecommendationText(Game::original, *read), original);
}

TEST(CanonicalText, TextsOutsideTheRulesAreRefused) {
    const std::string valid = canonicalRecommendationText(Game::current, currentAdvice());
    struct Case {
        const char* name;
        Game game;
        std::string text;
    };
    // Each case breaks one rule. The first six positions allow only 0 to 9 and the last only 0 to
    // 14. The original game has no 12. There must be seven positions and full combined lines,
    // numbers must not have leading zeros or signs, and levels use single spaces.
    const Case cases[] = {
        {"last number 15", Game::current, "0*1*2 3**9|1*1*2 3**9|2*1*2 3**9|3*1*2 3**9|4*1*2 3**9|"
                                          "5*1*2 3**9|15*3*2*6*10|0,1,2,3,4,5,12"},
        {"12 in the original game", Game::original, valid},
        {"a front 10", Game::current, "10*1*2 3**9" + valid.substr(valid.find('|'))},
        {"a leading zero", Game::current, "0*01*2 3**9" + valid.substr(valid.find('|'))},
        {"six positions", Game::current, valid.substr(valid.find('|') + 1)},
        {"a short line", Game::current, valid.substr(0, valid.rfind('|')) + "|0,1,2"},
        {"two spaces", Game::current, "0*1*2  3**9" + valid.substr(valid.find('|'))},
        // Read as 0, written back as "0": not the text it came from.
        {"a signed zero", Game::current, "0*-0*2 3**9" + valid.substr(valid.find('|'))},
        {"a signed selected number", Game::current, "-0*1*2 3**9" + valid.substr(valid.find('|'))},
        {"a plus sign", Game::current, "0*+1*2 3**9" + valid.substr(valid.find('|'))},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(readCanonicalRecommendationText(c.game, c.text)) << c.name;
    }
}

// For the original game the digest must equal the older commitmentDigest formula. For the current
// game the message is the game name, period, library and text on separate lines.
// "current\n25029\n1\nT" is 17 bytes, followed by the 16 bytes decoded from the 32 hex digits.
TEST(GameCommitment, OriginalKeepsTheFirstFormulaAndCurrentNamesItsGame) {
    const auto nonce = commitmentNonceFromHex("000102030405060708090a0b0c0d0e0f");
    ASSERT_TRUE(nonce);
    const std::string text = "5*2 9*1 4*8 6*0 7 3|...";
    Nonce sameNonce{};
    // The bytes are copied into a Nonce so that the older formula receives the same 16 bytes.
    std::copy(nonce->begin(), nonce->end(), sameNonce.begin());
    EXPECT_EQ(gameCommitmentDigest(Game::original, "20101", 12, text, *nonce),
              commitmentDigest("20101", 12, text, sameNonce));
    const std::string message = commitmentMessage(Game::current, "25029", 1, "T", *nonce);
    EXPECT_EQ(message.substr(0, 17), "current\n25029\n1\nT");
    EXPECT_EQ(message.size(), 17u + 16u);
    // Because the game name is in the message, the same inputs give different digests for the two
    // games.
    EXPECT_NE(gameCommitmentDigest(Game::current, "20101", 12, text, *nonce),
              gameCommitmentDigest(Game::original, "20101", 12, text, *nonce));
    // SHA-256 of that message as computed by sha256sum, so every client computes the same.
    EXPECT_EQ(gameCommitmentDigest(Game::current, "25029", 1, "T", *nonce),
              "36c9a1b4d53b1ce8114f1313317a81ee7b2465931fec176faab5e1814752773c");
}

// A valid draws reply that every refusal case edits in one place. Its last number 14 is allowed
// only in the current game.
const std::string drawsBody =
    R"({"protocol":2,"game":"current","library":1,"draws":[{"period":"25028","date":"2025-03-16",)"
    R"("numbers":[3,4,1,6,9,7,14]}]})";

TEST(Version2Readers, AcceptTheRulesAndPassByUnknownFields) {
    const auto read = readDrawsReply(drawsBody);
    ASSERT_TRUE(read) << read.problem;
    EXPECT_EQ(read.value->draws.front().numbers[6], 14);
    // The unknown top-level "later" value and the entry's "note" are skipped rather than refused.
    const std::string withExtras =
        R"({"protocol":2,"later":{"a":[1,{"b":null}]},"game":"current","library":1,"draws":[)"
        R"({"period":"25028","date":"2025-03-16","note":"x","numbers":[3,4,1,6,9,7,3]}]})";
    EXPECT_TRUE(readDrawsReply(withExtras)) << readDrawsReply(withExtras).problem;
}

// Each body breaks one rule; the reader names it.
TEST(Version2Readers, RefuseWhatBreaksTheRules) {
    struct Case {
        const char* name;
        std::string body;
        const char* problem;
    };
    // Replaces the first occurrence only. Each pattern must occur in drawsBody, since replace at
    // npos throws std::out_of_range.
    auto replaced = [](std::string from, const std::string& what, const std::string& with) {
        return from.replace(from.find(what), what.size(), with);
    };
    // Switching the game to "original" breaks the rule through the existing 14. Swapping in 20100
    // breaks it through the period, and dropping "3," leaves six numbers.
    const Case cases[] = {
        {"a repeated key", replaced(drawsBody, R"("library":1,)", R"("library":1,"library":2,)"),
         "appears twice"},
        {"a repeated key inside an entry",
         replaced(drawsBody, R"("date":"2025-03-16",)", R"("date":"2025-03-16","date":"x",)"),
         "appears twice"},
        {"invalid UTF-8", replaced(drawsBody, "25028\",\"date", "25028\",\"\xff\":1,\"date"),
         "not JSON in UTF-8"},
        {"a truncated body", drawsBody.substr(0, 40), "not JSON"},
        {"another protocol", replaced(drawsBody, R"("protocol":2)", R"("protocol":3)"),
         "protocol version 2"},
        {"no protocol", replaced(drawsBody, R"("protocol":2,)", ""), "\"protocol\" is missing"},
        {"an unknown game", replaced(drawsBody, "current", "future"), "unknown"},
        {"a library out of range", replaced(drawsBody, R"("library":1)", R"("library":37)"),
         "not 1 to 36"},
        {"a last number of 15", replaced(drawsBody, "9,7,14", "9,7,15"), "out of range"},
        {"a front number of 10", replaced(drawsBody, "[3,4", "[10,4"), "out of range"},
        {"14 in the original game", replaced(drawsBody, "current", "original"), "out of range"},
        {"a period of the original game", replaced(drawsBody, "25028", "20100"),
         "not a period of the current game"},
        {"six numbers", replaced(drawsBody, "[3,4,", "[4,"), "seven integers"},
        {"a number as text", replaced(drawsBody, "[3,", R"(["3",)"), "not an integer"},
        {"a missing date", replaced(drawsBody, R"("date":"2025-03-16",)", ""),
         "\"date\" is missing"},
        {"not an object", "[1,2,3]", "not a JSON object"},
    };
    for (const Case& c : cases) {
        const auto read = readDrawsReply(c.body);
        EXPECT_FALSE(read) << c.name;
        // Problems are matched as substrings, so the reader may add detail around the named rule.
        EXPECT_NE(read.problem.find(c.problem), std::string::npos)
            << c.name << ": " << read.problem;
    }
}

TEST(Version2Readers, EveryReplyIsReadBackAsWritten) {
    // The commitment is 64 lowercase hex characters.
    RecommendationReply recommendation{Game::current, 3, "25029", "25028", currentAdvice(),
                                       std::string(64, 'a')};
    const auto readRecommendation =
        readRecommendationReply(writeRecommendationReply(recommendation));
    ASSERT_TRUE(readRecommendation) << readRecommendation.problem;
    EXPECT_EQ(canonicalRecommendationText(Game::current, readRecommendation.value->advice),
              canonicalRecommendationText(Game::current, recommendation.advice));
    // The same length in uppercase is refused, so a written reply is read back only with a
    // lowercase commitment.
    recommendation.commitment = std::string(64, 'A');
    EXPECT_FALSE(readRecommendationReply(writeRecommendationReply(recommendation)));

    const RecordReply record{Game::original, 2, {{"20100", "2020-10-13T20:30:00+08:00", "t",
                                                 std::string(32, '0'), {5, 6, 0, 0, 2, 1, 7}}}};
    const auto readRecord = readRecordReply(writeRecordReply(record));
    ASSERT_TRUE(readRecord) << readRecord.problem;
    EXPECT_EQ(readRecord.value->entries.front().numbers, record.entries.front().numbers);

    const GamesReply games{{{Game::original, {1, 2}, "20100", "20101"},
                            {Game::current, {1}, std::nullopt, std::nullopt}}};
    const auto readGames = readGamesReply(writeGamesReply(games));
    ASSERT_TRUE(readGames) << readGames.problem;
    EXPECT_FALSE(readGames.value->games[1].latestPeriod);

    // The message is non-ASCII UTF-8 and must come back unchanged.
    const auto readError = readErrorReply(writeErrorReply({"bad_library", "号库参数不正确"}));
    ASSERT_TRUE(readError) << readError.problem;
    EXPECT_EQ(readError.value->message, "号库参数不正确");
}

} // namespace
} // namespace velmora::protocol
