/*
 * Converts text between GBK and UTF-8 by way of UTF-16 code units, and does Base64 and percent
 * coding. toUtf16 and fromUtf16 do the ICU work with one converter per code page per thread.
 * gbkToUtf8 and utf8ToGbk chain those two and skip ICU for pure-ASCII text, while toUtf8 and
 * fromUtf8 choose between them by ByteEncoding. Text inputs are cut at their first zero byte
 * before use, through textOf or, in base64Decode, directly. converterFor resets a converter before
 * handing it out, so no partial-character state carries from one call into the next.
 */
#include "protocol/encoding.h"

#include "protocol/gbk_text.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include <algorithm>
#include <array>
#include <memory>

namespace velmora {
namespace {

// Lets unique_ptr release an ICU converter with ucnv_close when a thread's converter goes away.
struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

// Every invalid or unmapped input sequence becomes U+FFFD, like the platform's flags-0 conversion.
void substituteReplacementCharacter(const void*, UConverterToUnicodeArgs* args, const char*,
                                    int32_t, UConverterCallbackReason reason, UErrorCode* error) {
    if (reason > UCNV_IRREGULAR) {
        return; // reset, close and clone notifications
    }
    *error = U_ZERO_ERROR;
    const UChar replacement = 0xFFFD;
    // The error was cleared just before, so ICU treats the bad sequence as handled and goes on
    // converting; each such sequence writes exactly one U+FFFD.
    ucnv_cbToUWriteUChars(args, &replacement, 1, 0, error);
}

ConverterPtr openConverter(int codePage) {
    UErrorCode error = U_ZERO_ERROR;
    // Any code page other than codePageUtf8 opens the GBK converter, so an unknown number is
    // treated as GBK. A failed open gives null, which every caller checks.
    ConverterPtr converter(ucnv_open(codePage == codePageUtf8 ? "UTF-8" : "windows-936", &error));
    if (U_FAILURE(error)) {
        return nullptr;
    }
    ucnv_setToUCallBack(converter.get(), substituteReplacementCharacter, nullptr, nullptr, nullptr,
                        &error);
    // Each setup step starts from a cleared error, so the status of one callback setup does not
    // stop the next.
    error = U_ZERO_ERROR;
    ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_SUBSTITUTE, nullptr, nullptr,
                          nullptr, &error);
    error = U_ZERO_ERROR;
    // Together with the SUBSTITUTE callback, every Unicode character that has no mapping in the
    // target code page is written as the single byte "?".
    ucnv_setSubstChars(converter.get(), "?", 1, &error);
    return converter;
}

// Converters are not thread-safe; each thread keeps its own pair.
UConverter* converterFor(int codePage) {
    // Both converters are opened once per thread, on that thread's first call, even if only one of
    // them is ever used.
    thread_local ConverterPtr gbk = openConverter(codePageGbk);
    thread_local ConverterPtr utf8 = openConverter(codePageUtf8);
    UConverter* converter = codePage == codePageUtf8 ? utf8.get() : gbk.get();
    if (converter != nullptr) {
        // Clears any half-read multibyte sequence a previous conversion left inside the converter.
        ucnv_reset(converter);
    }
    return converter;
}

constexpr std::string_view base64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Built at compile time: a 256-entry table holding each byte's Base64 value from 0 to 63, and -1
// for every other byte, "=" and line breaks included.
constexpr std::array<int, 256> base64Values() {
    std::array<int, 256> values{};
    for (auto& value : values) {
        value = -1;
    }
    for (std::size_t i = 0; i < base64Alphabet.size(); ++i) {
        values[static_cast<unsigned char>(base64Alphabet[i])] = static_cast<int>(i);
    }
    return values;
}
constexpr std::array<int, 256> base64ValueOf = base64Values();

constexpr std::string_view hexDigits = "0123456789ABCDEF";

// Only digits, ASCII letters, "-" and "." pass through percentEncode unchanged; every other byte,
// including "_" and "~", is percent-coded.
bool isUnreservedByte(unsigned char byte) {
    return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
           (byte >= 'a' && byte <= 'z') || byte == '-' || byte == '.';
}

// Value of one percent-coded hex character: a missing one counts 0, a non-digit -2.
int percentDigitValue(std::string_view text, std::size_t position) {
    if (position >= text.size()) {
        return 0;
    }
    char c = text[position];
    // Folding to upper case lets "a" to "f" match hexDigits. Other letters fold too, but they are
    // still not found and give -2.
    if (c >= 'a' && c <= 'z') {
        c = static_cast<char>(c - 'a' + 'A');
    }
    const auto found = hexDigits.find(c);
    return found == std::string_view::npos ? -2 : static_cast<int>(found);
}

} // namespace

Text textOf(std::string_view bytes) {
    // Without a zero byte the whole input is copied.
    const auto zero = bytes.find('\0');
    return Text(zero == std::string_view::npos ? bytes : bytes.substr(0, zero));
}

// The result holds the bytes of the char16_t units in memory order, followed by a zero unit. Empty
// input, a missing converter or a failed conversion give only the two zero bytes.
Bytes toUtf16(std::string_view text, int codePage) {
    const Text source = textOf(text);
    Bytes result;
    UConverter* converter = converterFor(codePage);
    if (converter != nullptr && !source.empty()) {
        // UTF-8 and GBK never give more UTF-16 units than input bytes.
        std::u16string units(source.size() + 1, u'\0');
        UErrorCode error = U_ZERO_ERROR;
        const int32_t length =
            ucnv_toUChars(converter, units.data(), static_cast<int32_t>(units.size()),
                          source.data(), static_cast<int32_t>(source.size()), &error);
        // This warning means the output filled the buffer exactly; the length is still right, so
        // the units are kept.
        if (U_SUCCESS(error) || error == U_STRING_NOT_TERMINATED_WARNING) {
            result.assign(reinterpret_cast<const char*>(units.data()),
                          static_cast<std::size_t>(length) * 2);
        }
    }
    result.append(2, '\0');
    return result;
}

// Reads units as little-endian pairs up to the first zero unit; an odd trailing byte is ignored.
// For example, the bytes "A\0\0\0B\0" give one unit, "A".
Text fromUtf16(std::string_view utf16, int codePage) {
    std::size_t units = utf16.size() / 2;
    for (std::size_t i = 0; i < units; ++i) {
        if (utf16[2 * i] == '\0' && utf16[2 * i + 1] == '\0') {
            units = i;
            break;
        }
    }
    UConverter* converter = converterFor(codePage);
    if (converter == nullptr || units == 0) {
        return {};
    }
    std::u16string source(units, u'\0');
    for (std::size_t i = 0; i < units; ++i) {
        source[i] = static_cast<char16_t>(static_cast<unsigned char>(utf16[2 * i]) |
                                          (static_cast<unsigned char>(utf16[2 * i + 1]) << 8));
    }
    Text result(units * 3 + 1, '\0'); // at most three bytes per unit in either code page
    UErrorCode error = U_ZERO_ERROR;
    const int32_t length =
        ucnv_fromUChars(converter, result.data(), static_cast<int32_t>(result.size()),
                        source.data(), static_cast<int32_t>(source.size()), &error);
    // A failed conversion, such as output that does not fit the buffer, gives an empty text rather
    // than a partial one.
    if (U_FAILURE(error)) {
        return {};
    }
    result.resize(static_cast<std::size_t>(length));
    return textOf(result);
}

namespace {

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
}

} // namespace

// ASCII text is the same bytes in GBK and in UTF-8, so it needs no converter. Much of what the
// program converts (addresses, numbers, status words) is ASCII, and a start that converts only
// ASCII leaves ICU's converter tables unread.
Text gbkToUtf8(std::string_view gbk) {
    Text text = textOf(gbk);
    // Example: "abc" comes back unchanged without touching ICU, while any byte of 0x80 or above
    // sends the whole text through UTF-16.
    return isAscii(text) ? text : fromUtf16(toUtf16(text, codePageGbk), codePageUtf8);
}

Text utf8ToGbk(std::string_view utf8) {
    Text text = textOf(utf8);
    return isAscii(text) ? text : fromUtf16(toUtf16(text, codePageUtf8), codePageGbk);
}

// Only the gbk path cuts at the first zero byte; the UTF-8 case copies the bytes whole, zeros
// included.
Text toUtf8(std::string_view text, ByteEncoding encoding) {
    return encoding == ByteEncoding::gbk ? gbkToUtf8(text) : Text(text);
}

Text fromUtf8(std::string_view utf8, ByteEncoding encoding) {
    return encoding == ByteEncoding::gbk ? utf8ToGbk(utf8) : Text(utf8);
}

// Uses the standard alphabet with "=" padding, and the input may contain zero bytes. Example: "Ma"
// (0x4D 0x61) takes the two-byte tail path and becomes "TWE=".
Text base64Encode(std::string_view bytes) {
    Text out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const auto b0 = static_cast<unsigned char>(bytes[i]);
        const auto b1 = static_cast<unsigned char>(bytes[i + 1]);
        const auto b2 = static_cast<unsigned char>(bytes[i + 2]);
        out += base64Alphabet[b0 >> 2];
        out += base64Alphabet[((b0 & 3) << 4) | (b1 >> 4)];
        out += base64Alphabet[((b1 & 15) << 2) | (b2 >> 6)];
        out += base64Alphabet[b2 & 63];
    }
    const std::size_t left = bytes.size() - i;
    if (left > 0) {
        const auto b0 = static_cast<unsigned char>(bytes[i]);
        const auto b1 = left == 2 ? static_cast<unsigned char>(bytes[i + 1]) : 0u;
        out += base64Alphabet[b0 >> 2];
        out += base64Alphabet[((b0 & 3) << 4) | (b1 >> 4)];
        // With one byte left, both of the final places are "=".
        out += left == 2 ? base64Alphabet[(b1 & 15) << 2] : '=';
        out += '=';
    }
    return out;
}

Bytes base64Decode(std::string_view text) {
    // The text ends at its first zero byte. Spaces (half- and full-width, the latter as GBK A1 A1
    // or UTF-8 E3 80 80) and CR LF pairs go first; the walk steps a character at a time, so the
    // second byte of a double-byte GBK character never starts a match.
    const std::string_view source = text.substr(0, std::min(text.find('\0'), text.size()));
    const auto byteAt = [&source](std::size_t i) {
        return i < source.size() ? static_cast<unsigned char>(source[i]) : 0;
    };
    Text cleaned;
    cleaned.reserve(source.size());
    for (std::size_t i = 0; i < source.size();) {
        const unsigned char byte = byteAt(i);
        if (byte == ' ') {
            i += 1;
        } else if (byte == 0xA1 && byteAt(i + 1) == 0xA1) {
            i += 2;
        } else if (byte == 0xE3 && byteAt(i + 1) == 0x80 && byteAt(i + 2) == 0x80) {
            i += 3;
        } else {
            // A lead byte is copied together with its follower, so the follower is never tested as
            // the start of a space or a line break.
            const std::size_t length = isGbkLeadByte(byte) && i + 1 < source.size() ? 2 : 1;
            cleaned.append(source.substr(i, length));
            i += length;
        }
    }
    Text withoutLineBreaks;
    withoutLineBreaks.reserve(cleaned.size());
    for (std::size_t i = 0; i < cleaned.size(); ++i) {
        // Only CR LF pairs are removed. A lone CR or LF stays in the text, and in the decode loop
        // it ends that group's lookup like any other non-alphabet byte.
        if (cleaned[i] == '\r' && i + 1 < cleaned.size() && cleaned[i + 1] == '\n') {
            ++i;
            continue;
        }
        withoutLineBreaks += cleaned[i];
    }
    const std::string_view input = withoutLineBreaks;
    // Every group emits three bytes, and only the last group's end decides how many are trimmed
    // afterwards. A non-alphabet byte in an earlier group cuts that group's lookup, but all three
    // of its bytes are kept.
    const std::size_t groups = (input.size() + 3) / 4;
    Bytes out;
    out.reserve(groups * 3);
    int lastGroupEnd = 4; // index of the character that ended the last group's lookup
    for (std::size_t g = 0; g < groups; ++g) {
        std::array<int, 4> s{0, 0, 0, 0};
        int end = 4;
        for (int k = 0; k < 4; ++k) {
            const std::size_t position = g * 4 + static_cast<std::size_t>(k);
            if (position >= input.size()) {
                continue; // past the end counts as "A"
            }
            const int value = base64ValueOf[static_cast<unsigned char>(input[position])];
            if (value < 0) {
                end = k;
                break;
            }
            s[static_cast<std::size_t>(k)] = value;
        }
        // Only the final group's value survives the loop. Example: "TWE=" stops at place 3, so one
        // byte is trimmed and "Ma" remains.
        lastGroupEnd = end;
        out += static_cast<char>(((s[0] << 2) | (s[1] >> 4)) & 0xFF);
        out += static_cast<char>(((s[1] << 4) | (s[2] >> 2)) & 0xFF);
        out += static_cast<char>(((s[2] << 6) | s[3]) & 0xFF);
    }
    // Empty input leaves lastGroupEnd at 4 and out empty, so nothing is trimmed. Unpadded "TWE"
    // also keeps all three bytes, the last of them zero, because places past the end count as "A"
    // instead of ending the group.
    if (lastGroupEnd == 2) {
        out.resize(out.size() - 2);
    } else if (lastGroupEnd == 3) {
        out.resize(out.size() - 1);
    } else if (lastGroupEnd < 2) {
        // A damaged last group (a non-alphabet character in its first two places) yields no bytes.
        out.resize(out.size() - 3);
    }
    return out;
}

// The input is cut at its first zero byte, and hex is written in upper case. Example: a space
// becomes "%20" and the byte 0xB5 becomes "%B5".
Text percentEncode(std::string_view gbk) {
    const Text source = textOf(gbk);
    Text out;
    out.reserve(source.size() * 3);
    for (const char c : source) {
        const auto byte = static_cast<unsigned char>(c);
        if (isUnreservedByte(byte)) {
            out += c;
        } else {
            out += '%';
            out += hexDigits[byte >> 4];
            out += hexDigits[byte & 15];
        }
    }
    return out;
}

// Only "%" sequences are decoded; "+" stays "+". Example: "%41" gives "A", and a "%" with one
// digit at the end, as in "%4", reads as 16 * 4 + 0 = 64, "@".
Text percentDecode(std::string_view text) {
    const Text source = textOf(text);
    Text out;
    out.reserve(source.size());
    for (std::size_t i = 0; i < source.size(); ++i) {
        if (source[i] != '%') {
            out += source[i];
            continue;
        }
        const int value =
            (16 * percentDigitValue(source, i + 1) + percentDigitValue(source, i + 2)) & 0xFF;
        if (value != 0) { // a zero byte would end the text; it adds nothing
            out += static_cast<char>(value);
        }
        // Always steps over two places, even when they are missing or not hex digits; the loop
        // bound stops it at the end of the text.
        i += 2;
    }
    return out;
}

} // namespace velmora
