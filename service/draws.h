#pragma once
// The stored draw history. Dates order the draws; a period names one draw.
#include "protocol/game.h"
#include "service/database.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora::service {

using protocol::Game;

struct Draw {
    std::string period;
    std::string date;   // YYYY-MM-DD
    std::string digits; // one character per position (service/draw_numbers.h): seven digits
                        // for the original game
    std::string note;
    Game game = Game::original;
};

// Grows whenever draws are added, by this process or another, so cached answers can tell
// whether the history they were computed from is still current.
std::int64_t drawsGeneration(Connection& connection);
// On PostgreSQL also tells the other instances the new value when the transaction commits, on
// this channel.
void advanceDrawsGeneration(Connection& connection);
inline constexpr const char* drawsChangedChannel = "velmora_draws";

// Each game has a history of its own; the original protocol serves the original game's.
std::optional<Draw> latestDraw(Connection& connection, Game game = Game::original);
// The draw of the same game before `draw`.
std::optional<Draw> drawBefore(Connection& connection, const Draw& draw);
std::optional<Draw> drawByPeriod(Connection& connection, const std::string& period,
                                 Game game = Game::original);
std::int64_t drawCount(Connection& connection, Game game = Game::original);
// The draws of `newest`'s game in the `months` months that end with `newest` (newest included),
// newest first.
std::vector<Draw> libraryEndingWith(Connection& connection, const Draw& newest, int months);

enum class DrawInsert { inserted, alreadyPresent, conflicting };
DrawInsert insertDraw(Connection& connection, const Draw& draw, bool simulated);

} // namespace velmora::service
