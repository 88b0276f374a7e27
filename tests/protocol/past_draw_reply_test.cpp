/*
 * Checks how a past-draw reply becomes draws and how a draw becomes a display line.
 * parsePastDrawReply splits the reply into "|" records and each record into "*" fields; only
 * records with at least two fields become draws, and a third field becomes the note. pastDrawLine
 * writes the period, seven digit places and the note, if any. The library count and selector texts
 * are checked the same way.
 */
#include "protocol/past_draw_reply.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// Expected texts are written in UTF-8 and converted, so they compare byte for byte with the GBK
// text the functions build.
Text gbk(const char* utf8) {
    return utf8ToGbk(utf8);
}

TEST(PastDrawReply, OneRecordWithATrailingSeparatorIsOneDraw) {
    const std::vector<PastDraw> draws = parsePastDrawReply("25028*3416973*" + gbk("已开奖") + "|");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].period, "25028");
    EXPECT_EQ(draws[0].digits, "3416973");
    EXPECT_EQ(pastDrawLine(draws[0]), gbk("第25028期  3 4 1 6 9 7 3  已开奖"));
}

TEST(PastDrawReply, RecordsWithFewerThanTwoFieldsAreNoDraws) {
    // The leading empty record, "25027" and the empty record from "||" all have fewer than two
    // fields, so only 25026 is kept.
    const std::vector<PastDraw> draws = parsePastDrawReply("|25027|25026*1234567*x||");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].period, "25026");
    EXPECT_TRUE(parsePastDrawReply("no draws today").empty());
    EXPECT_TRUE(parsePastDrawReply("").empty());
}

TEST(PastDrawReply, ATwoFieldRecordIsListedWithoutANote) {
    const std::vector<PastDraw> draws = parsePastDrawReply("25026*1234567");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_FALSE(draws[0].note.has_value());
    EXPECT_EQ(pastDrawLine(draws[0]), gbk("第25026期  1 2 3 4 5 6 7"));
}

TEST(PastDrawReply, AnEmptyNoteIsStillANote) {
    // Nothing is asserted on size here, so draws[0] relies on this text always yielding one draw.
    const std::vector<PastDraw> draws = parsePastDrawReply("25026*1234567*");
    // "*" at the end adds no field, so this is the two-field case...
    EXPECT_FALSE(draws[0].note.has_value());
    // ...while an empty field between separators is an empty note.
    const std::vector<PastDraw> withEmptyNote = parsePastDrawReply("25026*1234567**extra");
    ASSERT_TRUE(withEmptyNote[0].note.has_value());
    EXPECT_EQ(pastDrawLine(withEmptyNote[0]), gbk("第25026期  1 2 3 4 5 6 7  "));
}

TEST(PastDrawReply, DigitsFieldsOfTheWrongLengthFillSevenPlaces) {
    const PastDraw shortDigits{"1", "123", Text("n")};
    // The three digits are followed by blank places before the note, and the nine-digit field
    // keeps only its first seven.
    EXPECT_EQ(pastDrawLine(shortDigits), gbk("第1期  1 2 3      n"));
    const PastDraw longDigits{"1", "123456789", Text("n")};
    EXPECT_EQ(pastDrawLine(longDigits), gbk("第1期  1 2 3 4 5 6 7  n"));
}

TEST(PastDrawReply, CountAndSelectorTexts) {
    EXPECT_EQ(libraryCountText(1), gbk("共有1期号码用于推算,往期号越多推算结果越精准"));
    EXPECT_EQ(libraryCountText(470), gbk("共有470期号码用于推算,往期号越多推算结果越精准"));
    EXPECT_EQ(libraryItemText(1), gbk("使用注册1月号库数据推算"));
    EXPECT_EQ(libraryItemText(36), gbk("使用注册36月号库数据推算"));
}

} // namespace
} // namespace velmora
