/*
 * Converts a draw's numbers between the seven-character stored form and protocol::Numbers:
 * storedNumbers checks every character against its position's range for the game, while
 * storedCharacters maps back without any check.
 */
#include "service/draw_numbers.h"

namespace velmora::service {

std::optional<protocol::Numbers> storedNumbers(protocol::Game game, std::string_view characters) {
    if (characters.size() != protocol::gamePositions) {
        return std::nullopt;
    }
    protocol::Numbers numbers{};
    for (int position = 0; position < protocol::gamePositions; ++position) {
        const char c = characters[static_cast<std::size_t>(position)];
        // 'a'-'z' become 10-35, so 'e' gives 14; any other character becomes -1, outside every
        // position's range.
        const int number = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'z' ? c - 'a' + 10 : -1;
        if (!protocol::inRange(game, position, number)) {
            return std::nullopt;
        }
        numbers[static_cast<std::size_t>(position)] = number;
    }
    return numbers;
}

std::optional<protocol::Numbers> drawNumbers(const Draw& draw) {
    return storedNumbers(draw.game, draw.digits);
}

std::string storedCharacters(const protocol::Numbers& numbers) {
    std::string characters;
    for (const int number : numbers) {
        characters += static_cast<char>(number < 10 ? '0' + number : 'a' + (number - 10));
    }
    return characters;
}

} // namespace velmora::service
