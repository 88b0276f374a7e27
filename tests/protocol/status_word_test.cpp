/*
 * Checks the two-letter words each ReplyStatus travels as. readStatusWord accepts only those exact
 * spellings, and a StatusReply's text is the word, a "*" and the message.
 */
#include "protocol/status_word.h"

#include <gtest/gtest.h>

#include <string>

namespace velmora {
namespace {

struct WordCase {
    const char* name;
    ReplyStatus status;
    const char* word;
};

class StatusWords : public ::testing::TestWithParam<WordCase> {};

TEST_P(StatusWords, AreSpelledAsTheyTravelAndReadBack) {
    EXPECT_EQ(statusWord(GetParam().status), GetParam().word);
    EXPECT_EQ(readStatusWord(GetParam().word), GetParam().status);
}

// Each case's name field becomes its test name.
INSTANTIATE_TEST_SUITE_P(
    Each, StatusWords,
    ::testing::Values(WordCase{"LoggedIn", ReplyStatus::ok, "ok"},
                      WordCase{"Accepted", ReplyStatus::accepted, "cg"},
                      WordCase{"Refused", ReplyStatus::refused, "cw"},
                      WordCase{"Failed", ReplyStatus::failed, "sb"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StatusWords, OnlyTheExactWordsAreRead) {
    // Case changes, surrounding spaces, partial words, extended words and a word with its
    // separator are all refused.
    for (const char* other : {"", "OK", "Cg", "cg ", " sb", "c", "okk", "cg*"}) {
        EXPECT_FALSE(readStatusWord(other)) << '"' << other << '"';
    }
}

TEST(StatusReply, IsTheWordAStarAndTheMessage) {
    EXPECT_EQ((StatusReply{ReplyStatus::accepted, "提现申请已提交"}.text()), "cg*提现申请已提交");
    // An empty message still keeps the "*".
    EXPECT_EQ((StatusReply{ReplyStatus::refused, ""}.text()), "cw*");
}

} // namespace
} // namespace velmora
