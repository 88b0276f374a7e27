// Base64 as replies and the request form use it: any text decodes without overrunning, and any
// byte string comes back unchanged from its encoding.
#include "fuzz/fuzz_support.h"
#include "protocol/encoding.h"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::bytesOf(data, size);

    const Bytes decoded = base64Decode(input);
    FUZZ_CHECK(decoded.size() <= (input.size() + 3) / 4 * 3);

    const Text encoded = base64Encode(input);
    FUZZ_CHECK(encoded.size() == (input.size() + 2) / 3 * 4);
    FUZZ_CHECK(encoded.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                         "0123456789+/=") == Text::npos);
    FUZZ_CHECK(base64Decode(encoded) == input);
    return 0;
}
