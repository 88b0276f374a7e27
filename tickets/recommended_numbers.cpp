/*
 * Builds a ticket's numbers from the recommendation on show. With the multiple option, each
 * position's level-one group is parsed for the game. Otherwise the selected line becomes one
 * single-number group per position: for the original game one character per position, and for the
 * current game the codes from drawCodes.
 */
#include "tickets/recommended_numbers.h"

#include "tickets/game_numbers.h"
#include "tickets/ticket_entry.h"

namespace velmora::tickets {

namespace {

std::optional<TicketNumbers> selectedDigits(std::string_view line) {
    std::array<std::string, positionCount> positions;
    std::size_t position = 0;
    for (const char c : line) {
        // Spaces are skipped wherever they stand, so "1234567" and "1 2 3 4 5 6 7" both give seven
        // positions.
        if (c == ' ') {
            continue;
        }
        if (position == positions.size()) {
            return std::nullopt;
        }
        positions[position++] = std::string(1, c);
    }
    // Fewer than seven characters give nothing, and parseNumbers judges each one-character group.
    return position == positions.size() ? parseNumbers(positions) : std::nullopt;
}

std::optional<TicketNumbers> currentSelected(std::string_view line) {
    const auto codes = drawCodes(protocol::Game::current, line);
    if (!codes) {
        return std::nullopt;
    }
    TicketNumbers numbers;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        // Each position holds one code, so the ticket is a single bet.
        numbers[i] = std::string(1, (*codes)[i]);
    }
    return numbers;
}

} // namespace

std::optional<TicketNumbers> numbersFromRecommendation(const RecommendationOnShow& shown,
                                                       bool levelOneAsMultiple,
                                                       protocol::Game game) {
    if (levelOneAsMultiple) {
        return parseNumbers(shown.levelOne, game);
    }
    return game == protocol::Game::original ? selectedDigits(shown.selectedLine)
                                            : currentSelected(shown.selectedLine);
}

} // namespace velmora::tickets
