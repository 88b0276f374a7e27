/*
 * Converts between a number and its one-character code, writes groups, tickets and draws as text,
 * and reads a draw's text back into codes. drawCodes walks the positions, reads each number with
 * numberAt under that position's count, checks it with the game's range and appends its code.
 */
#include "tickets/game_numbers.h"

#include <algorithm>

namespace velmora::tickets {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool allDigits(std::string_view codes) {
    return std::all_of(codes.begin(), codes.end(), isDigit);
}

std::string numbersJoined(std::string_view codes, char separator) {
    std::string text;
    for (const char code : codes) {
        if (!text.empty()) {
            text += separator;
        }
        // numberOfCode turns the codes ':' to '>' into 10 to 14, so they print with two digits.
        text += std::to_string(numberOfCode(code));
    }
    return text;
}

// A number of one or two digits from `text` at `at`, within the position's range.
std::optional<int> numberAt(std::string_view text, std::size_t& at, int count) {
    if (at >= text.size() || !isDigit(text[at])) {
        return std::nullopt;
    }
    int number = text[at++] - '0';
    // The current game's last position alone has two-digit numbers; a leading 0 is its own.
    if (count > 10 && number != 0 && at < text.size() && isDigit(text[at]) &&
        number * 10 + (text[at] - '0') < count) {
        number = number * 10 + (text[at++] - '0');
    }
    return number;
}

} // namespace

char numberCode(int number) {
    return static_cast<char>('0' + number);
}

int numberOfCode(char code) {
    return code - '0';
}

std::string groupText(std::string_view codes) {
    if (allDigits(codes)) {
        return std::string(codes);
    }
    std::string text = numbersJoined(codes, ',');
    // A lone two-digit number such as 10 gets a trailing comma, so it does not read back as the
    // digits 1 and 0.
    return codes.size() == 1 ? text + ',' : text;
}

std::string spacedGroupText(std::string_view codes) {
    return allDigits(codes) ? spacedDigits(codes) : groupText(codes);
}

std::string ticketNumbersText(const TicketNumbers& numbers) {
    std::string text;
    for (const std::string& codes : numbers) {
        if (!text.empty()) {
            text += ' ';
        }
        text += groupText(codes);
    }
    return text;
}

std::optional<std::string> drawCodes(protocol::Game game, std::string_view text) {
    // One space anywhere switches the whole text to spaced form, where every separator must be
    // exactly one space.
    const bool spaced = text.find(' ') != std::string_view::npos;
    std::string codes;
    std::size_t at = 0;
    for (int position = 0; position < protocol::gamePositions; ++position) {
        if (spaced && position > 0) {
            if (at >= text.size() || text[at] != ' ') {
                return std::nullopt;
            }
            ++at;
        }
        // Run together, only the last number may take two digits: it is what is left.
        const int count = protocol::numberCount(game, position);
        const auto number = numberAt(text, at, count);
        // numberAt bounds only its second digit, so the game's range is still checked for every
        // number.
        if (!number || !protocol::inRange(game, position, *number)) {
            return std::nullopt;
        }
        codes += numberCode(*number);
    }
    // Leftover characters, such as an eighth number, make the text no draw.
    if (at != text.size()) {
        return std::nullopt;
    }
    return codes;
}

std::string drawText(std::string_view codes) {
    std::string text;
    for (const char code : codes) {
        // No separators are written, so a two-digit last number follows the six digits directly:
        // "12345612".
        text += std::to_string(numberOfCode(code));
    }
    return text;
}

std::string spacedDrawText(std::string_view codes) {
    return numbersJoined(codes, ' ');
}

} // namespace velmora::tickets
