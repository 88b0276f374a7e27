/*
 * Derives the names, number ranges, level sizes and period checks of the two games from the Game
 * value and a 0-based position.
 */
#include "protocol/game.h"

#include <algorithm>

namespace velmora::protocol {

std::string_view gameName(Game game) {
    // Any value other than current is named "original".
    return game == Game::current ? "current" : "original";
}

std::optional<Game> gameFromName(std::string_view name) {
    for (const Game game : allGames) {
        if (gameName(game) == name) {
            return game;
        }
    }
    return std::nullopt;
}

int numberCount(Game game, int position) {
    // Only the last position (index 6) of the current game runs over 15 numbers.
    return game == Game::current && position == gamePositions - 1 ? 15 : 10;
}

bool inRange(Game game, int position, int number) {
    return position >= 0 && position < gamePositions && number >= 0 &&
           number < numberCount(game, position);
}

std::array<int, levelCount> levelSizes(Game game, int position) {
    if (numberCount(game, position) == 15) {
        return {3, 3, 4, 4};
    }
    return {2, 2, 2, 3};
}

bool isPeriod(std::string_view text) {
    return text.size() == 5 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool periodFitsGame(Game game, std::string_view period) {
    // Plain string comparison is enough here because both sides are exactly five digits. Example:
    // "21001" >= "20101".
    return isPeriod(period) && (game == Game::original || period >= firstCurrentPeriod);
}

} // namespace velmora::protocol
