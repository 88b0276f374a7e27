// The percent coding of the settings files: decoding never yields a zero byte or a longer text,
// and every text comes back from its encoding.
#include "fuzz/fuzz_support.h"
#include "protocol/encoding.h"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::bytesOf(data, size);

    const Text decoded = percentDecode(input);
    FUZZ_CHECK(!fuzz::hasZeroByte(decoded));
    FUZZ_CHECK(decoded.size() <= textOf(input).size());

    const Text encoded = percentEncode(input);
    FUZZ_CHECK(encoded.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                         "0123456789-.%") == Text::npos);
    FUZZ_CHECK(percentDecode(encoded) == textOf(input));
    return 0;
}
