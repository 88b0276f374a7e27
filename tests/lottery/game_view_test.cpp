// The current game's texts for the main window, from the replies of docs/protocol.md.
#include "current_game_replies.h"
#include "lottery/game_view.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using protocol::Game;
using testing::currentRecommendation;
using testing::currentRecord;

// gameRecommendationTexts turns each of the seven position records into a list that starts with
// the selected number and is followed by the four level texts; the selected line and the pair of
// combined lines come from the same reply.
TEST(GameView, RecommendationTextsReadUnambiguously) {
    const auto reply = protocol::readRecommendationReply(currentRecommendation);
    ASSERT_TRUE(reply) << reply.problem;
    const RecommendationReply texts = gameRecommendationTexts(*reply.value);
    ASSERT_EQ(texts.positions.size(), 7U);
    // Numbers within one level stay space-separated: position 1 selects 3, its first level holds 8
    // and 9, and its fourth level holds 5, 6 and 7.
    EXPECT_EQ(texts.positions[0], (TextList{"3", "8 9", "0 1", "2 4", "5 6 7"}));
    EXPECT_EQ(texts.positions[6], (TextList{"12", "3 0 1", "2 4 5", "6 7 8 9", "10 11 13 14"}));
    EXPECT_EQ(texts.selectedLine, "3 4 1 6 9 7 12");
    // In this reply the first combined line equals the selected line, and the second differs from
    // it only in the second number (2 instead of 4).
    EXPECT_EQ(texts.combined.first, "3 4 1 6 9 7 12");
    EXPECT_EQ(texts.combined.second, "3 2 1 6 9 7 12");
    EXPECT_TRUE(texts.succeeded());
}

// The seventh number, 12, has two digits, so the digits text joins the numbers with commas and the
// list line joins them with spaces, which keeps 12 from reading as 1 and 2.
TEST(GameView, PastDrawsKeepTwoDigitNumbersApart) {
    const protocol::DrawEntry draw{"25027", "2025-03-14", {8, 2, 3, 5, 6, 0, 12}};
    EXPECT_EQ(gamePastDraw(draw).period, "25027");
    EXPECT_EQ(gamePastDraw(draw).digits, "8,2,3,5,6,0,12");
    // The list line is compared as GBK bytes, so the expected text is converted from UTF-8 first.
    EXPECT_EQ(gamePastDrawLine(draw), utf8ToGbk("第25027期  8 2 3 5 6 0 12"));
}

// Each address builder appends its path to the base host; draws and recommendation add the library
// number, and record adds the library and the count.
TEST(GameView, Addresses) {
    const struct {
        const char* name;
        Text url;
        Text expected;
    } cases[] = {
        {"games", v2urls::games("http://h:1"), "http://h:1/v2/"},
        {"draws", v2urls::draws("http://h:1", Game::current, 12),
         "http://h:1/v2/games/current/draws?library=12"},
        {"recommendation", v2urls::recommendation("http://h:1", Game::original, 1),
         "http://h:1/v2/games/original/recommendation?library=1"},
        {"record", v2urls::record("http://h:1", Game::current, 36, 1),
         "http://h:1/v2/games/current/record?library=36&count=1"},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(row.url, row.expected) << row.name;
    }
}

// A position's level is the level list that holds its drawn number. With the lists of the first
// test, position 1's drawn 0 is in its second list "0 1", giving 2, and position 7's 14 is in its
// fourth list "10 11 13 14", giving 4.
TEST(GameView, NewestDrawnResultFindsEachPositionsLevel) {
    const auto reply = protocol::readRecordReply(currentRecord);
    ASSERT_TRUE(reply) << reply.problem;
    const std::optional<LastResult> result = newestDrawnResult(*reply.value);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->period, "25029");
    // Drawn 0 1 2 3 4 5 14 against the recommendation of the record's text.
    const int levels[7] = {2, 2, 2, 1, 1, 4, 4};
    ASSERT_EQ(result->positions.size(), 7U);
    for (int p = 0; p < 7; ++p) {
        EXPECT_EQ(result->positions[p].level, levels[p]) << "position " << p + 1;
    }
    EXPECT_EQ(result->positions[6].drawn, 14);
    // Selected hits count the positions whose drawn number equals the selected number; here none
    // of 3 4 1 6 9 7 12 matches 0 1 2 3 4 5 14 at the same place.
    EXPECT_EQ(result->selectedHits, 0);

    const std::string page = drawnLastResultPage(result);
    EXPECT_NE(page.find("第25029期预测结果"), std::string::npos);
    EXPECT_NE(page.find("0 1 2 3 4 5 14"), std::string::npos);
    EXPECT_NE(page.find("精选号命中 0 位"), std::string::npos);
    // The page is HTML built from reply data and must not contain a script tag.
    EXPECT_EQ(page.find("<script"), std::string::npos);
}

TEST(GameView, SelectedHitsAreMarked) {
    protocol::RecordReply reply{Game::current, 1, {}};
    const auto recommendation = protocol::readRecommendationReply(currentRecommendation);
    ASSERT_TRUE(recommendation);
    // Drawn 3 4 1 0 0 0 12 against selected 3 4 1 6 9 7 12 matches at positions 1, 2, 3 and 7,
    // which gives the 4 hits checked below.
    reply.entries.push_back({"25029", "2025-03-18T20:30:00+08:00",
                             protocol::canonicalRecommendationText(Game::current,
                                                                   recommendation.value->advice),
                             "5342500688192f146532601332e5864a",
                             {3, 4, 1, 0, 0, 0, 12}});
    const std::optional<LastResult> result = newestDrawnResult(reply);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->selectedHits, 4);
    const std::string page = drawnLastResultPage(result);
    // A hit selected number is wrapped in a red font tag on the page.
    EXPECT_NE(page.find("<font color=\"#ff0000\">12</font>"), std::string::npos);
    EXPECT_NE(page.find("精选号命中 4 位"), std::string::npos);
}

// With no drawn entries the result is empty, and the page for an empty result shows a placeholder
// text.
TEST(GameView, NothingDrawnYet) {
    const protocol::RecordReply empty{Game::current, 1, {}};
    EXPECT_FALSE(newestDrawnResult(empty));
    EXPECT_NE(drawnLastResultPage(std::nullopt).find("暂无已开奖的预测"), std::string::npos);
}

// Only whole numbers from 1 to 36 are taken as they stand; empty text, 0, negative numbers, 37 and
// text with letters all fall back to 1.
TEST(GameView, LibraryMonthsOfAnOriginalLibraryText) {
    const struct {
        const char* text;
        int months;
    } cases[] = {{"", 1}, {"1", 1}, {"12", 12}, {"36", 36}, {"37", 1}, {"0", 1}, {"-3", 1},
                 {"3x", 1}, {"x", 1}};
    for (const auto& row : cases) {
        EXPECT_EQ(libraryMonths(row.text), row.months) << '"' << row.text << '"';
    }
}

// The libraries come from the reply's entry for the asked game; a game with no entry gives an
// empty optional rather than an empty list.
TEST(GameView, LibrariesOfTheGame) {
    const protocol::GamesReply games{{{Game::original, {1, 2}, "20100", "20101"}}};
    EXPECT_EQ(gameLibraries(games, Game::original), (std::vector<int>{1, 2}));
    EXPECT_FALSE(gameLibraries(games, Game::current));
}

} // namespace
} // namespace velmora
