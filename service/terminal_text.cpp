/*
 * Detects and escapes characters that could take over a terminal's display. decodeAt reads one
 * UTF-8 code point and isHidden classes it. Both public functions walk the text with these two,
 * stepping one byte past any byte that starts no well-formed sequence.
 */
#include "service/terminal_text.h"

#include <cstdint>
#include <cstdio>
#include <optional>

namespace velmora::service {

namespace {
bool isHidden(std::uint32_t code) {
    return code < 0x20 || (code >= 0x7F && code <= 0x9F) || code == 0x061C || code == 0x200E ||
           code == 0x200F || (code >= 0x202A && code <= 0x202E) ||
           (code >= 0x2066 && code <= 0x2069);
}

// The code point at `at` and its length in bytes; nothing for a byte that starts no well-formed
// sequence.
std::optional<std::uint32_t> decodeAt(std::string_view text, std::size_t at, std::size_t& length) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    // Lead bytes 0xC0 and 0xC1 (overlong two-byte forms), bytes from 0xF5 up, and continuation
    // bytes 0x80–0xBF all give length 0.
    length = lead < 0x80                   ? 1
             : lead >= 0xC2 && lead < 0xE0 ? 2
             : lead >= 0xE0 && lead < 0xF0 ? 3
             : lead >= 0xF0 && lead < 0xF5 ? 4
                                           : 0;
    if (length == 0 || at + length > text.size()) {
        return std::nullopt;
    }
    // The mask keeps the lead's payload bits. For C3 A9, 0xC3 & 0x1F is 0x03, then (0x03 << 6) |
    // 0x29 gives U+00E9.
    std::uint32_t code = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            return std::nullopt;
        }
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    return code;
}

std::string hex(const char* format, std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    return text;
}
} // namespace

bool hasHiddenFormatting(std::string_view utf8) {
    for (std::size_t at = 0, length = 1; at < utf8.size(); at += length) {
        const auto code = decodeAt(utf8, at, length);
        if (!code) {
            // On failure decodeAt leaves length at 0 or at the full sequence length, so resetting
            // it to 1 keeps the loop moving and tries the next byte as a lead.
            length = 1;
        } else if (isHidden(*code)) {
            return true;
        }
    }
    return false;
}

std::string escapedForTerminal(std::string_view utf8) {
    std::string out;
    for (std::size_t at = 0, length = 1; at < utf8.size(); at += length) {
        const auto code = decodeAt(utf8, at, length);
        if (!code) {
            length = 1;
            out += hex("\\x%02X", static_cast<unsigned char>(utf8[at]));
        } else if (*code == '\\') {
            out += "\\\\";
        } else if (isHidden(*code)) {
            out += hex("\\u{%04X}", *code);
        } else {
            out += utf8.substr(at, length);
        }
    }
    return out;
}

} // namespace velmora::service
