// The update reply: a version of three bytes at most, and a download address only when it is a
// plain http address found in the reply itself.
#include "fuzz/fuzz_support.h"
#include "net/request.h"
#include "protocol/update_reply.h"

#include <algorithm>

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Text replyText = decodeReply(fuzz::bytesOf(data, size));

    const Text version = versionFromUpdateReply(replyText);
    FUZZ_CHECK(version.size() <= 3);
    FUZZ_CHECK(version.empty() || replyText.find(version) != Text::npos);
    // Comparing versions is a total order on what the numbers read as.
    const bool newer = isNewerVersion("4.2", version);
    FUZZ_CHECK(!(newer && isNewerVersion(version, "4.2")));
    static_cast<void>(needsUpdateFetch(version));

    const auto address = downloadAddress(replyText);
    if (address) {
        Text scheme = address->substr(0, 7);
        std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
        FUZZ_CHECK(scheme == "http://");
        FUZZ_CHECK(address->size() > 7);
        FUZZ_CHECK(std::none_of(address->begin(), address->end(), [](char c) {
            return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f;
        }));
        FUZZ_CHECK(replyText.find(*address) != Text::npos);
    }
    return 0;
}
