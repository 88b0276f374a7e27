#pragma once
// The number-trend table: the draws of a library, oldest first, and for every draw, position
// and digit its omission count (遗漏: draws since that digit last came at that position). The
// current game's last position runs over fifteen numbers, 0-14; every other over ten.
#include "protocol/encoding.h"
#include "protocol/game.h"

#include <array>
#include <cstdint>
#include <vector>

namespace velmora {

inline constexpr int trendPositions = 7;
inline constexpr int trendDigits = 10;
// The most numbers a position has: the current game's last.
inline constexpr int trendMostNumbers = 15;

struct TrendDraw {
    Text period;
    std::array<std::uint8_t, trendPositions> digits{};
};

// One row of omissions: [position][digit]. The drawn digit of a position has omission 0; numbers
// past the position's range stay 0 and are never shown.
using OmissionRow = std::array<std::array<std::uint16_t, trendMostNumbers>, trendPositions>;

struct TrendTable {
    std::vector<TrendDraw> draws; // oldest first
    std::vector<OmissionRow> omissions;
    protocol::Game game = protocol::Game::original;

    int rowCount() const { return static_cast<int>(draws.size()); }
    // The numbers of a position: 10, or 15 for the current game's last.
    int columns(int position) const { return protocol::numberCount(game, position); }
};

// The draws as the main window holds them (newest first, as the service lists them), oldest
// first. A draw whose first seven bytes are not all digits cannot be charted and is left out.
// Lists of different lengths are read up to the shorter one.
std::vector<TrendDraw> chronologicalDraws(const std::vector<Text>& periods,
                                          const std::vector<Text>& digits);
// The same for `game`: the current game's draws as the main window lists them, seven numbers
// run together ("12345612") or separated by spaces; others are left out.
std::vector<TrendDraw> chronologicalDraws(const std::vector<Text>& periods,
                                          const std::vector<Text>& digits, protocol::Game game);

// Omissions for draws given oldest first. Before a digit first comes at a position, its
// omission counts the draws from the start of the table.
TrendTable buildTrendTable(std::vector<TrendDraw> draws,
                           protocol::Game game = protocol::Game::original);

} // namespace velmora
