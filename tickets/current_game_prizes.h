#pragma once
// The prizes of the current game (from period 20101). A bet wins by how many of its six front
// numbers equal the drawn ones at the same positions, in any positions, and whether its last
// number equals the drawn last one; only the highest prize it reaches counts:
//
//   6 + last: 一等奖 (floating)     6: 二等奖 (floating)     5 + last: 三等奖 3,000 yuan
//   5, or 4 + last: 四等奖 500       4, or 3 + last: 五等奖 30
//   3, or 2, 1 or 0 + last: 六等奖 5
#include "tickets/ticket.h"

#include <array>
#include <cstdint>
#include <optional>

namespace velmora::tickets {

inline constexpr int frontPositions = positionCount - 1;

// The level (1 to 6) of a bet with `front` front matches and the last matched or not.
std::optional<int> currentPrizeLevel(int front, bool lastMatched);
std::int64_t currentFixedPrizeYuan(int level);

// How many of a ticket's bets have each number of front matches (index 0-6), with the last
// number matched and not. Codes as in game_numbers.h; `drawn` is seven codes.
struct FrontAndLastCounts {
    std::array<std::int64_t, frontPositions + 1> lastMatched{};
    std::array<std::int64_t, frontPositions + 1> lastMissed{};
};
// One pass over the positions, never over the bets: the front positions multiply out as the
// polynomial of (missing + matching·x), the last position splits the bets in two.
FrontAndLastCounts countFrontAndLast(const TicketNumbers& numbers, std::string_view drawn);

// The sum of the fixed prizes of one bet over all 10^6 × 15 draws, in yuan.
inline constexpr std::int64_t currentDrawsPerBet = 15'000'000;
std::int64_t currentFixedPrizeSumOverAllDraws();

} // namespace velmora::tickets
