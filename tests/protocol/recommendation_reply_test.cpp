/*
 * Checks how parseRecommendationReply reads a "|"-separated reply. A record with at least two "*"
 * fields is a position, and the first byte of its first field joins the space-separated selected
 * line. A record with at least two "&" groups goes to placeCombinedGroups, which fills two
 * combined lines. Records of either kind can come in any order. A reply with no position record
 * fails, but its combined lines are still kept.
 */
#include "protocol/recommendation_reply.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// Builds count records of the form "d*d0*d1*d2*d3|" with d = n mod 10. For example, n = 3 gives
// "3*30*31*32*33|", and n = 10 gives a record starting with "0".
Text positionRecords(int count) {
    Text records;
    for (int n = 1; n <= count; ++n) {
        const Text digit = std::to_string(n % 10);
        records += digit + "*" + digit + "0*" + digit + "1*" + digit + "2*" + digit + "3|";
    }
    return records;
}

TEST(RecommendationReply, SevenFullRecordsAndACombinedRecord) {
    const RecommendationReply reply =
        parseRecommendationReply(positionRecords(7) + "1234567&2345678");
    ASSERT_EQ(reply.positions.size(), 7u);
    EXPECT_EQ(reply.positions[2], (TextList{"3", "30", "31", "32", "33"}));
    EXPECT_EQ(reply.selectedLine, "1 2 3 4 5 6 7");
    // Seven one-byte numbers and six spaces.
    EXPECT_EQ(reply.selectedLine.size(), 13u);
    EXPECT_EQ(reply.combined.first, "1234567 2345678");
    EXPECT_EQ(reply.combined.second, "");
    EXPECT_TRUE(reply.succeeded());
}

TEST(RecommendationReply, CombinedGroupsFillTheFirstLineThenTheSecondThenAreDropped) {
    // "1111111" is 7 bytes, so the first line takes " 2222222" and reaches 15. Past 12 bytes it
    // takes no more, so the next two groups go to the second line and the last two are dropped.
    const RecommendationReply reply = parseRecommendationReply(
        "1111111&2222222&3333333&4444444&5555555&6666666|" + positionRecords(1));
    EXPECT_EQ(reply.combined.first, "1111111 2222222");
    // The third group is not its record's first, so the second line starts with a space.
    EXPECT_EQ(reply.combined.second, " 3333333 4444444");
}

TEST(RecommendationReply, ACombinedRecordBeforeThePositionsDoesNotShiftThem) {
    const RecommendationReply reply =
        parseRecommendationReply("1234567&7654321|8*a*b*c*d|9*e*f*g*h");
    ASSERT_EQ(reply.positions.size(), 2u);
    EXPECT_EQ(reply.positions[0].front(), "8");
    EXPECT_EQ(reply.selectedLine, "8 9");
    EXPECT_EQ(reply.combined.first, "1234567 7654321");
}

// "12 34" is only 5 bytes, so the next record's first group chooses the first line again and
// replaces it. In fullFirst the first line is 15 bytes, so the second record replaces the second
// line, and the third record finds both lines full and is dropped.
TEST(RecommendationReply, EachCombinedRecordStartsByReplacingTheLineItsFirstGroupChooses) {
    CombinedLines shortFirst;
    placeCombinedGroups(shortFirst, {"12", "34"});
    placeCombinedGroups(shortFirst, {"5555555", "6666666"});
    EXPECT_EQ(shortFirst.first, "5555555 6666666");
    EXPECT_EQ(shortFirst.second, "");

    CombinedLines fullFirst;
    placeCombinedGroups(fullFirst, {"1111111", "2222222"});
    placeCombinedGroups(fullFirst, {"3333333", "4444444"});
    placeCombinedGroups(fullFirst, {"55", "66"});
    EXPECT_EQ(fullFirst.first, "1111111 2222222");
    EXPECT_EQ(fullFirst.second, "3333333 4444444");
}

TEST(RecommendationReply, ALineOfExactlyTwelveBytesStillTakesTheNextGroup) {
    CombinedLines lines;
    // "123456 12345" is exactly 12 bytes, and that is not over the limit, so " 9" is still
    // appended.
    placeCombinedGroups(lines, {"123456", "12345", "9"});
    EXPECT_EQ(lines.first, "123456 12345 9");
    EXPECT_EQ(lines.second, "");
}

TEST(RecommendationReply, RecordsThatAreNeitherPositionsNorCombinedAreIgnored) {
    // "5" has one field, and "5&" and "&" each split into a single group, so only "1*2" counts.
    const RecommendationReply reply = parseRecommendationReply("5|5&||&|1*2");
    EXPECT_EQ(reply.positions.size(), 1u);
    EXPECT_EQ(reply.selectedLine, "1");
    EXPECT_EQ(reply.combined.first, "");
    EXPECT_EQ(reply.combined.second, "");
}

TEST(RecommendationReply, OnlyTheFirstByteOfTheSelectedFieldJoinsTheLine) {
    // The selected line takes one byte per position, while the position itself keeps the whole
    // field "12".
    const RecommendationReply reply = parseRecommendationReply("12*x|34*y");
    EXPECT_EQ(reply.selectedLine, "1 3");
    EXPECT_EQ(reply.positions[0].front(), "12");
}

TEST(RecommendationReply, PositionsBeyondTheSeventhStillJoinTheLine) {
    const RecommendationReply reply = parseRecommendationReply(positionRecords(9));
    EXPECT_EQ(reply.positions.size(), 9u);
    EXPECT_EQ(reply.selectedLine, "1 2 3 4 5 6 7 8 9");
}

TEST(RecommendationReply, WithoutPositionRecordsItFailsButKeepsTheCombinedGroups) {
    // Empty text, plain text and a combined record alone all give no positions, so each reply
    // fails.
    for (const Text& text : {Text(), Text("service error"), Text("12&34")}) {
        const RecommendationReply reply = parseRecommendationReply(text);
        EXPECT_FALSE(reply.succeeded()) << text;
        EXPECT_TRUE(reply.positions.empty()) << text;
    }
    EXPECT_EQ(parseRecommendationReply("12&34").combined.first, "12 34");
}

} // namespace
} // namespace velmora
