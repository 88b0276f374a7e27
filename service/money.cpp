/*
 * Converts between yuan as text and whole fen, allowing at most nine whole-yuan digits and two
 * decimals, and formats fen back with a trailing zero decimal left out.
 */
#include "service/money.h"

#include <algorithm>

namespace velmora::service {

namespace {
// More than a billion yuan is not a rebate this service will ever hold.
constexpr std::size_t maxWholeDigits = 9;

bool allDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

Fen digitsValue(std::string_view digits) {
    Fen value = 0;
    for (const char c : digits) {
        value = value * 10 + (c - '0');
    }
    return value;
}
} // namespace

std::optional<Fen> parseYuan(std::string_view text) {
    const auto point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    // An empty whole part is refused, so ".5" fails; "12." fails below because its fraction is
    // empty.
    if (!allDigits(whole) || whole.size() > maxWholeDigits) {
        return std::nullopt;
    }
    if (point != std::string_view::npos && (!allDigits(fraction) || fraction.size() > 2)) {
        return std::nullopt;
    }
    Fen fen = digitsValue(whole) * 100;
    if (!fraction.empty()) {
        // One decimal means tenths: "12.5" gives 1200 + 5 × 10 = 1250 fen, and "12.05" gives 1205.
        fen += digitsValue(fraction) * (fraction.size() == 1 ? 10 : 1);
    }
    return fen;
}

std::optional<Fen> parseWholeYuan(std::string_view text) {
    if (!allDigits(text) || text.size() > maxWholeDigits) {
        return std::nullopt;
    }
    const Fen yuan = digitsValue(text);
    // Zero, also when written "000", is refused, so the smallest amount is 100 fen.
    if (yuan < 1) {
        return std::nullopt;
    }
    return yuan * 100;
}

std::string formatYuan(Fen fen) {
    const bool negative = fen < 0;
    const Fen magnitude = negative ? -fen : fen;
    std::string text = std::to_string(magnitude / 100);
    const Fen cents = magnitude % 100;
    if (cents != 0) {
        text += '.';
        text += static_cast<char>('0' + cents / 10);
        // 1250 prints "12.5" and 1205 prints "12.05": only a zero last digit is left out.
        if (cents % 10 != 0) {
            text += static_cast<char>('0' + cents % 10);
        }
    }
    return negative ? "-" + text : text;
}

} // namespace velmora::service
