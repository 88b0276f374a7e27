/*
 * Carries member-typed text in a query. toRequestForm turns text in the given encoding into UTF-8,
 * Base64-encodes it and swaps "+" for "@"; fromRequestForm reverses this on the client side.
 * decodeRequestForm is the service side. It undoes the swap, then rejects anything that is not
 * strict Base64 or that decodes to text that is not UTF-8 or contains control bytes. isValidUtf8
 * does the UTF-8 check.
 */
#include "protocol/request_form.h"

#include <algorithm>

namespace velmora {
namespace {
// Tab and line breaks count as control characters too; bytes from 0x80 up pass here and are left
// to the UTF-8 check.
bool hasControlCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}
} // namespace

Text toRequestForm(std::string_view text, ByteEncoding encoding) {
    Text form = base64Encode(toUtf8(text, encoding));
    // The Base64 alphabet has no "@", so the swap back is exact.
    std::replace(form.begin(), form.end(), '+', '@');
    return form;
}

Text fromRequestForm(std::string_view requestForm, ByteEncoding encoding) {
    Text base64(requestForm);
    std::replace(base64.begin(), base64.end(), '@', '+');
    return fromUtf8(textOf(base64Decode(base64)), encoding);
}

std::optional<Text> decodeRequestForm(std::string_view value) {
    std::string base64(value);
    std::replace(base64.begin(), base64.end(), '@', '+');
    // Strict Base64: the alphabet, padding only at the end, a length the padding completes.
    const auto firstPad = base64.find('=');
    const std::string_view body = std::string_view(base64).substr(0, firstPad);
    // Every byte from the first "=" to the end counts as padding.
    const std::size_t padding = firstPad == std::string::npos ? 0 : base64.size() - firstPad;
    // A non-"=" byte after the first "=" means padding in the middle, which is rejected.
    if (padding > 2 || base64.find_first_not_of('=', body.size()) != std::string::npos) {
        return std::nullopt;
    }
    const bool alphabetOnly = std::all_of(body.begin(), body.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '+' || c == '/';
    });
    // A body length of 4n+1 cannot carry a whole byte. With padding, body plus padding must fill
    // whole groups: "QQ==" passes, "QQ=" fails, and unpadded "QQ" passes.
    if (!alphabetOnly || body.size() % 4 == 1 || (padding && (body.size() + padding) % 4 != 0)) {
        return std::nullopt;
    }
    std::string decoded = base64Decode(body);
    // An unpadded final group decodes with zero bytes after the text; they are not part of it.
    decoded.resize(body.size() / 4 * 3 + (body.size() % 4 == 0 ? 0 : body.size() % 4 - 1));
    if (!isValidUtf8(decoded) || hasControlCharacter(decoded)) {
        return std::nullopt;
    }
    return decoded;
}

// The lead byte fixes the sequence length. A value below that length's minimum (overlong, such as
// C0 80 for 0), above 0x10FFFF, or in the surrogate range D800-DFFF is rejected.
bool isValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        char32_t minimum = 0;
        char32_t code = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            minimum = 0x80;
            code = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            minimum = 0x800;
            code = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            minimum = 0x10000;
            code = lead & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is rejected.
        if (i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            // Each continuation byte must be 10xxxxxx and adds six bits to the code point.
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            code = (code << 6) | (next & 0x3F);
        }
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

} // namespace velmora
