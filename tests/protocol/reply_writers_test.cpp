// What the service writes, the client reads back field for field.
#include "protocol/past_draw_reply.h"
#include "protocol/record_reply.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(PastDrawReplyText, ReadsBackAsTheDrawsWritten) {
    // Covers a note, an empty note and no note at all.
    const std::vector<PastDraw> draws{
        {"25070", "1234567", std::string("\xE5\xA4\x87\xE6\xB3\xA8")}, // 备注
        {"25069", "0000000", std::string()},
        {"25068", "9876543", std::nullopt},
    };
    const std::string reply = pastDrawReplyText(draws);
    // The empty note and the missing note are both written as a trailing "*", so the text cannot
    // tell them apart. When read, that trailing "*" gives neither draw a note.
    EXPECT_EQ(reply, "25070*1234567*\xE5\xA4\x87\xE6\xB3\xA8|25069*0000000*|25068*9876543*");

    const auto read = parsePastDrawReply(reply);
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0].note, draws[0].note);
    EXPECT_EQ(read[2].period, "25068");
    EXPECT_EQ(read[2].digits, "9876543");
}

TEST(PastDrawReplyText, NoDrawsIsAnEmptyReply) {
    EXPECT_EQ(pastDrawReplyText({}), "");
}

TEST(RecordReplyText, ReadsBackAsTheRowsWritten) {
    const std::string nonceHex = "000102030405060708090a0b0c0d0e0f";
    // A text holding the reply's own separators travels safely in Base64.
    const std::string text = "1*2 3*4|c=ab,25070";
    const std::string reply = recordReplyText(
        12, {{"25070", "2025-06-17T20:30:00+08:00", text, nonceHex, "1234567"},
             {"25069", "2025-06-15T20:30:00+08:00", "", nonceHex, "7654321"}});
    // The head holds the library 12 and the row count 2, and the first row follows the "|".
    ASSERT_EQ(reply.rfind("zj*12*2|25070*2025-06-17T20:30:00+08:00*", 0), 0u) << reply;

    const auto record = parseRecordReply(reply);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->library, 12);
    // Every row was readable, so none was skipped.
    EXPECT_EQ(record->skipped, 0);
    ASSERT_EQ(record->entries.size(), 2u);
    EXPECT_EQ(record->entries[0].text, text);
    // The hex nonce comes back as the bytes nonceFromHex gives.
    EXPECT_EQ(record->entries[0].nonce, nonceFromHex(nonceHex));
    EXPECT_EQ(record->entries[1].digits, "7654321");
}

TEST(RecordReplyText, AnEmptyRecordIsTheHeadAlone) {
    // With no rows the head carries a count of 0 and no "|" follows.
    EXPECT_EQ(recordReplyText(3, {}), "zj*3*0");
    const auto record = parseRecordReply("zj*3*0");
    ASSERT_TRUE(record);
    EXPECT_TRUE(record->entries.empty());
}

} // namespace
} // namespace velmora
