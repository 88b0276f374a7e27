/*
 * Reads numbers from text in a locale-independent way. leadingNumber cuts out the longest numeric
 * prefix after spaces, and numericValue and integerValue convert it with from_chars. They strip
 * the sign first and apply it afterwards, and they clamp values that overflow. versionValue
 * narrows numericValue to float, formatGeneral13 writes with to_chars, and hexDigitValue maps one
 * hex character.
 */
#include "protocol/text_number.h"

#include <charconv>
#include <limits>
#include <string>

namespace velmora {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The longest prefix of `text` (after leading spaces) that forms a decimal number.
std::string leadingNumber(std::string_view text, bool withFractionAndExponent) {
    // Only the space character is skipped; a leading tab ends the number at once.
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    const std::size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    const std::size_t digitsStart = i;
    while (i < text.size() && isDigit(text[i])) {
        ++i;
    }
    bool anyDigit = i > digitsStart;
    if (withFractionAndExponent) {
        if (i < text.size() && text[i] == '.') {
            std::size_t j = i + 1;
            while (j < text.size() && isDigit(text[j])) {
                ++j;
            }
            // A point counts only with a digit on at least one side: ".5" and "5." are numbers,
            // "." alone is not.
            if (anyDigit || j > i + 1) {
                anyDigit = true;
                i = j;
            }
        }
        // The exponent is taken only after a mantissa and only when it has digits: "1e" and "1e+"
        // both read as "1".
        if (anyDigit && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
            std::size_t j = i + 1;
            if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
                ++j;
            }
            const std::size_t exponentDigits = j;
            while (j < text.size() && isDigit(text[j])) {
                ++j;
            }
            if (j > exponentDigits) {
                i = j;
            }
        }
    }
    // A lone sign, or no digits at all, gives the empty text that the callers read as 0.
    return anyDigit ? std::string(text.substr(start, i - start)) : std::string();
}

} // namespace

// Numbers are read and written with "." whatever the user's locale says: the C library's
// strtod and printf would follow LC_NUMERIC, which a desktop session sets.
double numericValue(std::string_view text) {
    const std::string number = leadingNumber(text, true);
    if (number.empty()) {
        return 0.0;
    }
    const bool negative = number[0] == '-';
    // Both signs are stripped because from_chars does not accept a leading "+"; the sign is
    // applied to the magnitude at the end.
    const std::size_t unsignedStart = (number[0] == '-' || number[0] == '+') ? 1 : 0;
    double magnitude = 0.0;
    const auto [end, error] =
        std::from_chars(number.data() + unsignedStart, number.data() + number.size(), magnitude);
    // from_chars leaves `magnitude` untouched on this error, so it is set here. A "-" can appear
    // after the "e" only as the exponent's sign: "1e-400" becomes 0 and "1e400" becomes infinity.
    if (error == std::errc::result_out_of_range) {
        // Too large or too small for a double: decide by the exponent's sign.
        const auto exponent = number.find_first_of("eE");
        const bool tiny =
            exponent != std::string::npos && number.find('-', exponent) != std::string::npos;
        magnitude = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    }
    static_cast<void>(end);
    return negative ? -magnitude : magnitude;
}

long long integerValue(std::string_view text) {
    const std::string number = leadingNumber(text, false);
    if (number.empty()) {
        return 0;
    }
    const bool negative = number[0] == '-';
    const std::size_t digitsStart = (number[0] == '-' || number[0] == '+') ? 1 : 0;
    unsigned long long magnitude = 0;
    const auto [end, error] =
        std::from_chars(number.data() + digitsStart, number.data() + number.size(), magnitude);
    static_cast<void>(end);
    constexpr auto largest = static_cast<unsigned long long>(std::numeric_limits<long long>::max());
    // A negative number may reach one past the largest long long: "-9223372036854775808" gives the
    // minimum exactly, while "9223372036854775808" clamps to the maximum.
    if (error == std::errc::result_out_of_range || magnitude > largest + (negative ? 1 : 0)) {
        return negative ? std::numeric_limits<long long>::min()
                        : std::numeric_limits<long long>::max();
    }
    // Negating in unsigned arithmetic reaches the minimum without negating a signed value.
    return negative ? static_cast<long long>(0 - magnitude) : static_cast<long long>(magnitude);
}

float versionValue(std::string_view text) {
    // The leading numeric part only: "1.25beta" reads as 1.25f and text with no number reads as 0.
    return static_cast<float>(numericValue(text));
}

// Up to 13 significant digits, choosing fixed or scientific notation as %g does. An empty string
// comes back if the buffer is too small.
std::string formatGeneral13(double value) {
    char buffer[64];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 13);
    return error == std::errc() ? std::string(buffer, end) : std::string();
}

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace velmora
