#pragma once
// What every harness shares: a property check that stops the run with a message (libFuzzer
// then keeps the input as a reproducer), and small rules the properties are stated in.
#include "protocol/gbk_text.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#define FUZZ_CHECK(condition)                                                                      \
    ((condition) ? static_cast<void>(0) : velmora::fuzz::fail(#condition, __FILE__, __LINE__))

namespace velmora::fuzz {

[[noreturn]] inline void fail(const char* what, const char* file, int line) {
    std::fprintf(stderr, "property does not hold: %s (%s:%d)\n", what, file, line);
    std::abort();
}

inline std::string_view bytesOf(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// True when the byte stands as a one-byte character of its own somewhere in the GBK text, the way
// the reply readers look for their separators.
inline bool holdsCharacter(std::string_view text, char character) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isGbkLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) {
            ++i;
        } else if (text[i] == character) {
            return true;
        }
    }
    return false;
}

inline bool hasZeroByte(std::string_view text) {
    return text.find('\0') != std::string_view::npos;
}

// Well-formed UTF-8 in the strict sense: shortest forms, no surrogates, nothing above U+10FFFF.
inline bool isWellFormedUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        unsigned lowest = 0;
        unsigned highest = 0xBF;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            lowest = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            lowest = lead == 0xE0 ? 0xA0 : 0x80;
            highest = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            lowest = lead == 0xF0 ? 0x90 : 0x80;
            highest = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        if (i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto byte = static_cast<unsigned char>(text[i + k]);
            const unsigned low = k == 1 ? lowest : 0x80;
            const unsigned high = k == 1 ? highest : 0xBF;
            if (byte < low || byte > high) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

} // namespace velmora::fuzz
