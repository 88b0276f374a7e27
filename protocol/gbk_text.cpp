/*
 * Searches GBK bytes by walking character by character from the start of the text, so a match can
 * only begin on a character boundary. ASCII letters may optionally be compared without regard to
 * case.
 */
#include "protocol/gbk_text.h"

namespace velmora {
namespace {

// Only A-Z are folded; bytes of 0x80 and above stay as they are, so double-byte characters always
// compare exactly.
char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool matchesAt(std::string_view text, std::string_view needle, std::size_t position,
               bool ignoreAsciiCase) {
    // Rejects a match that would run past the end before any byte is read.
    if (position + needle.size() > text.size()) {
        return false;
    }
    for (std::size_t i = 0; i < needle.size(); ++i) {
        const char a = text[position + i];
        const char b = needle[i];
        if (ignoreAsciiCase ? lowerAscii(a) != lowerAscii(b) : a != b) {
            return false;
        }
    }
    return true;
}

std::size_t characterLength(std::string_view text, std::size_t position) {
    // A lead byte in the last place counts as one byte, so the walk never steps past the end.
    const bool doubleByte =
        isGbkLeadByte(static_cast<unsigned char>(text[position])) && position + 1 < text.size();
    return doubleByte ? 2 : 1;
}

} // namespace

std::size_t gbkFind(std::string_view text, std::string_view needle, std::size_t from,
                    bool ignoreAsciiCase) {
    if (needle.empty()) {
        // An empty needle matches at `from` itself, as long as `from` is within the text or at its
        // end.
        return from <= text.size() ? from : std::string_view::npos;
    }
    // The walk starts at 0 even for a larger `from`, because boundaries are only known from the
    // start; earlier positions are stepped over, not tested. Example: for bytes B0 41 41 and
    // needle "A", position 1 is never tried and the result is 2.
    for (std::size_t position = 0; position < text.size();
         position += characterLength(text, position)) {
        if (position >= from && matchesAt(text, needle, position, ignoreAsciiCase)) {
            return position;
        }
    }
    return std::string_view::npos;
}

std::size_t gbkFindLast(std::string_view text, std::string_view needle, std::size_t endLimit,
                        bool ignoreAsciiCase) {
    const std::size_t limit = endLimit == std::string_view::npos ? text.size() : endLimit;
    std::size_t found = std::string_view::npos;
    // Unlike gbkFind, an empty needle finds nothing here.
    if (needle.empty()) {
        return found;
    }
    // Keeps walking and overwrites `found`, so the last boundary match ending within the limit
    // wins; a limit beyond the text is harmless because matchesAt checks bounds.
    for (std::size_t position = 0; position + needle.size() <= limit && position < text.size();
         position += characterLength(text, position)) {
        if (matchesAt(text, needle, position, ignoreAsciiCase)) {
            found = position;
        }
    }
    return found;
}

} // namespace velmora
