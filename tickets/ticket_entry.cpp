/*
 * Turns typed or imported texts into a Ticket, or into the first TicketProblem found.
 * validateTicketEntry checks the period with isPeriod and periodFitsGame, then compares it by
 * number with the newest drawn period. It then parses each position through parseNumberGroup,
 * which hands the original game to parseDigitGroup, and parses the multiple last. parseNumbers
 * runs the same position parsing but keeps no problem. newestPeriod and periodAfter treat periods
 * as five-digit numbers.
 */
#include "tickets/ticket_entry.h"

#include "tickets/game_numbers.h"

#include <algorithm>
#include <charconv>

namespace velmora::tickets {

namespace {

constexpr std::size_t periodLength = 5;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isGroupSeparator(char c) {
    return c == ' ' || c == ',' || c == '\t';
}

int periodNumber(std::string_view period) {
    int number = 0;
    // When the text does not start with a digit, from_chars leaves number at 0.
    std::from_chars(period.data(), period.data() + period.size(), number);
    return number;
}

std::string periodText(int number) {
    std::string text = std::to_string(number);
    // Pads the number to five digits with leading zeros, so 1234 becomes "01234"; a longer number
    // is kept whole.
    return std::string(periodLength - std::min(periodLength, text.size()), '0') + text;
}

std::optional<int> parseMultiple(std::string_view text) {
    // Only spaces are trimmed. " 5 " gives 5, while a tab, a plus sign or "5x" leaves the multiple
    // invalid.
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    int multiple = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), multiple);
    // A value past int's range makes from_chars report an error, so "99999999999" is refused
    // rather than wrapped.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
        multiple < minMultiple || multiple > maxMultiple) {
        return std::nullopt;
    }
    return multiple;
}

} // namespace

bool isPeriod(std::string_view text) {
    return text.size() == periodLength && std::all_of(text.begin(), text.end(), isDigit) &&
           periodNumber(text) % 1000 != 0;
}

std::variant<std::string, TicketProblem> parseDigitGroup(std::string_view text, int position) {
    std::string digits;
    for (const char c : text) {
        // Separators are skipped anywhere, so "3 5,7" and "357" both give "357".
        if (isGroupSeparator(c)) {
            continue;
        }
        if (!isDigit(c)) {
            return TicketProblem{TicketProblem::Kind::positionNotDigit, position};
        }
        // The repeat is reported with the digit itself, so "3 53" fails at its second '3'.
        if (digits.find(c) != std::string::npos) {
            return TicketProblem{TicketProblem::Kind::positionRepeated, position, c};
        }
        digits += c;
    }
    if (digits.empty()) {
        return TicketProblem{TicketProblem::Kind::positionEmpty, position};
    }
    // Sorting makes "753" and "357" the same group, in the ascending form TicketNumbers holds.
    std::sort(digits.begin(), digits.end());
    return digits;
}

std::variant<std::string, TicketProblem> parseNumberGroup(std::string_view text, int position,
                                                          protocol::Game game) {
    if (game == protocol::Game::original) {
        return parseDigitGroup(text, position);
    }
    // `position` is 1-based, while numberCount takes the 0-based index.
    const int count = protocol::numberCount(game, position - 1);
    // Whether any separator appears decides, for the whole text, whether numbers of several digits
    // are read.
    const bool separated =
        std::any_of(text.begin(), text.end(), [](char c) { return isGroupSeparator(c); });
    std::string codes;
    std::size_t at = 0;
    while (at < text.size()) {
        if (isGroupSeparator(text[at])) {
            ++at;
            continue;
        }
        if (!isDigit(text[at])) {
            return TicketProblem{TicketProblem::Kind::positionNotDigit, position, 0, count - 1};
        }
        // Run together, every digit is a number; separated, every piece is one.
        int number = 0;
        do {
            // Capping at 100 keeps a long run such as "123456789012" from overflowing before the
            // range check. "1,10,14" reads as 1, 10 and 14, but "1014" reads as 1, 0, 1, 4 and
            // fails on the repeated 1.
            number = std::min(number * 10 + (text[at++] - '0'), 100);
        } while (separated && at < text.size() && isDigit(text[at]));
        // Numbers run from 0 to count - 1, so with count 15 (largest 14) the number 15 is refused.
        if (number >= count) {
            return TicketProblem{TicketProblem::Kind::positionOutOfRange, position, 0, count - 1};
        }
        // Comparing codes rather than text catches "1,01" as the same number twice.
        const char code = numberCode(number);
        if (codes.find(code) != std::string::npos) {
            return TicketProblem{TicketProblem::Kind::positionRepeated, position, code, count - 1};
        }
        codes += code;
    }
    if (codes.empty()) {
        return TicketProblem{TicketProblem::Kind::positionEmpty, position, 0, count - 1};
    }
    // Codes sort in number order, because numbers past 9 are the characters after '9'.
    std::sort(codes.begin(), codes.end());
    return codes;
}

std::optional<TicketNumbers> parseNumbers(const std::array<std::string, positionCount>& positions,
                                          protocol::Game game) {
    TicketNumbers numbers;
    for (int i = 0; i < positionCount; ++i) {
        auto group = parseNumberGroup(positions[static_cast<std::size_t>(i)], i + 1, game);
        // The problem is dropped, so the caller learns only that the numbers are incomplete and
        // not why.
        if (std::holds_alternative<TicketProblem>(group)) {
            return std::nullopt;
        }
        numbers[static_cast<std::size_t>(i)] = std::get<std::string>(std::move(group));
    }
    return numbers;
}

std::variant<Ticket, TicketProblem>
validateTicketEntry(const TicketEntry& entry, const std::optional<std::string>& newestDrawnPeriod) {
    // The current game's periods begin with its first draw.
    if (!isPeriod(entry.period) || !protocol::periodFitsGame(entry.game, entry.period)) {
        return TicketProblem{TicketProblem::Kind::periodMalformed};
    }
    // Periods compare as numbers, which orders them across years because YYNNN puts the year
    // first: 24150 comes after 23154.
    if (newestDrawnPeriod && periodNumber(entry.period) <= periodNumber(*newestDrawnPeriod)) {
        return TicketProblem{TicketProblem::Kind::periodDrawn};
    }
    Ticket ticket;
    ticket.period = entry.period;
    ticket.game = entry.game;
    // Positions are checked in order, so the first bad position is the one reported even when a
    // later one is also bad.
    for (int i = 0; i < positionCount; ++i) {
        auto group =
            parseNumberGroup(entry.positions[static_cast<std::size_t>(i)], i + 1, entry.game);
        if (auto* problem = std::get_if<TicketProblem>(&group)) {
            return *problem;
        }
        ticket.numbers[static_cast<std::size_t>(i)] = std::get<std::string>(std::move(group));
    }
    // The multiple is checked last, so its problem is reported only when the period and all
    // positions are good.
    const auto multiple = parseMultiple(entry.multiple);
    if (!multiple) {
        return TicketProblem{TicketProblem::Kind::multipleOutOfRange};
    }
    ticket.multiple = *multiple;
    return ticket;
}

std::optional<std::string> newestPeriod(const std::vector<std::string>& periods) {
    std::optional<std::string> newest;
    for (const std::string& period : periods) {
        // Invalid periods are skipped, and on a tie the period listed first stays newest.
        if (isPeriod(period) && (!newest || periodNumber(period) > periodNumber(*newest))) {
            newest = period;
        }
    }
    return newest;
}

std::string periodAfter(std::string_view period) {
    // Adds one to the whole number: "24153" gives "24154", and "24999" gives "25000".
    return periodText(periodNumber(period) + 1);
}

} // namespace velmora::tickets
