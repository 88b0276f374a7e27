/*
 * Checks that decodeReply keeps the bytes before the first zero byte, converts them to GBK,
 * returns empty for empty input and writes '?' for a byte it cannot convert.
 */
#include "net/request.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(DecodeReply, TakesTextUpToZeroAndConvertsToGbk) {
    // The explicit length of 9 keeps the zero byte and the trailing junk in the input, so the test
    // sees them dropped.
    EXPECT_EQ(decodeReply(std::string("\xE4\xB8\xAD*1|\0junk", 9)), "\xD6\xD0*1|");
    EXPECT_EQ(decodeReply(""), "");
    EXPECT_EQ(decodeReply("\xFF|a"), "?|a");
}

} // namespace
} // namespace velmora
