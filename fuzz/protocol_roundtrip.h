#pragma once
// The property every version-2 reply reader shares: a body it accepts, written again by the
// matching writer, is accepted again and written to the same bytes (nothing the reader accepts
// is lost or changed on the way), and a body it refuses says why.
#include "fuzz/fuzz_support.h"
#include "protocol/v2_messages.h"

namespace velmora::fuzz {

template <typename Read, typename Write>
int checkReplyRoundTrip(const std::uint8_t* data, std::size_t size, Read read, Write write) {
    const auto first = read(bytesOf(data, size));
    if (!first) {
        FUZZ_CHECK(!first.problem.empty());
        return 0;
    }
    const std::string written = write(*first.value);
    const auto second = read(written);
    FUZZ_CHECK(second);
    FUZZ_CHECK(write(*second.value) == written);
    return 0;
}

} // namespace velmora::fuzz
