// splitText: the pieces joined back with the separator give the input (a trailing separator adds
// no empty piece), and no piece holds the separator as a character of its own. splitPieces in
// UTF-8: the pieces joined back give the input exactly, one more piece than separator bytes.
#include "fuzz/fuzz_support.h"
#include "protocol/text_split.h"

#include <algorithm>

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const char separator = static_cast<char>(data[0]);
    const std::string_view text = fuzz::bytesOf(data + 1, size - 1);
    const TextList pieces = splitText(text, separator);

    Text joined;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) {
            joined += separator;
        }
        joined += pieces[i];
        FUZZ_CHECK(!fuzz::holdsCharacter(pieces[i], separator));
    }
    const bool sameText = joined == text;
    const bool lostTrailingSeparator = joined + separator == text;
    FUZZ_CHECK(sameText || lostTrailingSeparator);
    FUZZ_CHECK(pieces.empty() == text.empty());

    const auto bytePieces = splitPieces(text, separator, ByteEncoding::utf8);
    std::string rejoined;
    for (std::size_t i = 0; i < bytePieces.size(); ++i) {
        if (i > 0) {
            rejoined += separator;
        }
        rejoined += bytePieces[i];
    }
    FUZZ_CHECK(rejoined == text);
    FUZZ_CHECK(bytePieces.size() ==
               static_cast<std::size_t>(std::count(text.begin(), text.end(), separator)) + 1);
    return 0;
}
