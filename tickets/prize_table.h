#pragma once
// The prizes of the seven-digit game. A bet wins by the longest run of consecutive positions
// whose digits equal the drawn ones at the same positions, and only the highest prize it reaches:
//
//   run 7: 一等奖 (floating)   run 6: 二等奖 (floating)   run 5: 三等奖 1,800 yuan
//   run 4: 四等奖 300 yuan     run 3: 五等奖 20 yuan      run 2: 六等奖 5 yuan
#include "protocol/game.h"
#include "tickets/ticket.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace velmora::tickets {

inline constexpr int prizeLevelCount = 6;
// The levels whose prize is a share of the pool, not a fixed amount.
inline constexpr int lastFloatingLevel = 2;

// The longest run of positions where the bet's digit equals the drawn one (0 to 7). Both are
// seven ASCII digits.
int longestMatchRun(std::string_view bet, std::string_view drawn);
// The prize level (1 to 6) a run reaches; nothing below a run of two.
std::optional<int> prizeLevelOfRun(int run);
// The fixed prize of a level in yuan per bet; 0 for the floating levels 1 and 2.
std::int64_t fixedPrizeYuan(int level);
// The same for either game (the current game's table is in current_game_prizes.h).
std::int64_t fixedPrizeYuan(protocol::Game game, int level);

// How many of a ticket's bets win at each level; index level - 1.
struct PrizeCounts {
    std::array<std::int64_t, prizeLevelCount> bets{};
    protocol::Game game = protocol::Game::original; // whose amounts the levels pay

    std::int64_t at(int level) const { return bets[static_cast<std::size_t>(level - 1)]; }
    bool won() const;
    // Bets at levels 1 and 2, whose prize is not fixed.
    std::int64_t floatingBets() const { return at(1) + at(2); }
    // The fixed prizes of one multiple: bets at levels 3 to 6 × their amounts.
    std::int64_t fixedYuan() const;

    friend bool operator==(const PrizeCounts&, const PrizeCounts&) = default;
};

// Counts the bets of a ticket at each level against seven drawn ASCII digits, without visiting
// the bets: one pass over the positions carries, for every (current run, longest run so far),
// how many bets reach it. A 复式 of ten digits everywhere (10,000,000 bets) costs the same pass.
PrizeCounts countPrizes(const TicketNumbers& numbers, std::string_view drawn);
// The same by the rule of `game`; `drawn` is seven codes (game_numbers.h).
PrizeCounts countPrizes(protocol::Game game, const TicketNumbers& numbers, std::string_view drawn);

// True when `digits` is seven ASCII digits, a draw the prize rule can check against.
bool isCheckableDraw(std::string_view digits);
// True when `codes` are seven numbers of a draw of `game`.
bool isCheckableDraw(protocol::Game game, std::string_view codes);

// What chance gives a single bet under the fixed prizes, exactly: each of the 10^7 draws is
// equally likely, so the expectation is a whole number of 1/10^7 yuan.
inline constexpr std::int64_t drawsPerBet = 10'000'000;
// The sum of the fixed prizes of one bet over all 10^7 draws, in yuan.
std::int64_t fixedPrizeSumOverAllDraws();
// The same for either game, over all its equally likely draws (10^7, or 10^6 × 15).
std::int64_t drawsPerBetOf(protocol::Game game);
std::int64_t fixedPrizeSumOverAllDraws(protocol::Game game);

} // namespace velmora::tickets
