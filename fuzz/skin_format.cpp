// The skin format reader: a result is either a skin or a reason, a skin keeps its metrics within
// the engine's ranges, and a skin read from any file writes back to a file that reads the same.
#include "skin/skin_format.h"
#include "fuzz/fuzz_support.h"

using namespace velmora::skin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ParseResult result = parseSkin(data, size);
    FUZZ_CHECK(result.skin.has_value() == (result.error == ParseError::none));
    if (!result.skin) {
        return 0;
    }
    const SkinDefinition& skin = *result.skin;
    FUZZ_CHECK(skin.radius >= 0 && skin.radius <= maxRadius);
    FUZZ_CHECK(skin.borderWidth >= 0 && skin.borderWidth <= maxBorderWidth);
    FUZZ_CHECK(skin.scrollWidth >= minScrollWidth && skin.scrollWidth <= maxScrollWidth);
    const std::string file = serializeSkin(skin);
    const ParseResult again = parseSkin(file.data(), file.size());
    FUZZ_CHECK(again.skin && *again.skin == skin);
    FUZZ_CHECK(parseColour(formatColour(skin.accent)) == skin.accent);
    return 0;
}
