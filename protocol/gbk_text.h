#pragma once
// Byte-position rules of GBK texts: searches never start a match on the second byte of a
// double-byte character.
#include <cstddef>
#include <string>
#include <string_view>

namespace velmora {

// True when the byte opens a double-byte GBK character.
constexpr bool isGbkLeadByte(unsigned char byte) {
    return byte >= 0x81 && byte <= 0xFE;
}

// 0-based position of the first match at or after `from`, stepping over double-byte characters;
// std::string::npos when there is none.
std::size_t gbkFind(std::string_view text, std::string_view needle, std::size_t from = 0,
                    bool ignoreAsciiCase = false);
// 0-based position of the last match that starts at a character boundary and ends at or before
// `endLimit` bytes; npos when there is none.
std::size_t gbkFindLast(std::string_view text, std::string_view needle,
                        std::size_t endLimit = std::string_view::npos,
                        bool ignoreAsciiCase = false);

} // namespace velmora
