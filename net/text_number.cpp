/*
 * Reads the leading decimal number of a text leniently: leading spaces are skipped, the longest
 * valid prefix is taken, and a text without digits counts as zero. numericValue also accepts a
 * fraction and exponent, integerValue only a sign and digits.
 */
#include "net/text_number.h"

#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <string>

namespace velmora {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The longest prefix of `text` (after leading spaces) that forms a decimal number.
std::string leadingNumber(std::string_view text, bool withFractionAndExponent) {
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
            // A "." is taken only with digits on one side: "5." and ".5" stand, a lone "." does
            // not.
            if (anyDigit || j > i + 1) {
                anyDigit = true;
                i = j;
            }
        }
        // The exponent joins only when digits follow it: "1e5" is kept whole, "1e" and "1e+" give
        // "1".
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
    // A sign or spaces without digits, as in "-x", give an empty string that callers read as 0.
    return anyDigit ? std::string(text.substr(start, i - start)) : std::string();
}

} // namespace

double numericValue(std::string_view text) {
    const std::string number = leadingNumber(text, true);
    return number.empty() ? 0.0 : std::strtod(number.c_str(), nullptr);
}

long long integerValue(std::string_view text) {
    const std::string number = leadingNumber(text, false);
    if (number.empty()) {
        return 0;
    }
    errno = 0;
    const long long value = std::strtoll(number.c_str(), nullptr, 10);
    return value; // strtoll saturates on overflow
}

// Read as a number, "2.10" and "2.1" give the same version.
float versionValue(std::string_view text) { return static_cast<float>(numericValue(text)); }

std::string formatGeneral13(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.13g", value);
    return buffer;
}

} // namespace velmora
