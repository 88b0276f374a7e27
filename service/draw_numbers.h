#pragma once
// How a draw's numbers are stored: one character per position, '0'-'9' for 0-9 and, for the
// current game's last position, 'a'-'e' for 10-14. Seven characters for either game, so both
// share the draws table and the original game's rows read exactly as before.
#include "protocol/game.h"
#include "service/draws.h"

#include <optional>
#include <string>
#include <string_view>

namespace velmora::service {

// Nothing when the characters are not seven numbers in the game's ranges.
std::optional<protocol::Numbers> storedNumbers(protocol::Game game, std::string_view characters);
std::optional<protocol::Numbers> drawNumbers(const Draw& draw);
std::string storedCharacters(const protocol::Numbers& numbers);

} // namespace velmora::service
