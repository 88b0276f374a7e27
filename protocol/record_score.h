#pragma once
// How a recommendation fared against its draw, and a run of them against chance. Each
// position's digit is uniform over 0-9 and independent of earlier draws, so a selected digit
// hits with probability 1/10 and a group of k digits with k/10.
#include "protocol/chance_range.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

inline constexpr int recordPositions = 7;
inline constexpr int recordLevels = 4;
inline constexpr double selectedHitChance = 0.1;

struct ScoredPrediction {
    std::string selected;                     // the selected digit of each position, ' ' if none
    std::array<bool, recordPositions> hits{}; // selected digit == drawn digit
    int selectedHits = 0;
    std::array<int, recordLevels> levelHits{};   // positions whose drawn digit is in the group
    std::array<int, recordLevels> levelDigits{}; // distinct digits of the groups, summed
    // The chance of each level's groups, summed over the positions: levelDigits / 10 in the
    // original game; in the current game the last position's group counts k / 15.
    std::array<double, recordLevels> levelChanceSum{};
    // The selected numbers whole, -1 where none (the current game's last may have two digits).
    std::array<int, recordPositions> selectedNumbers{-1, -1, -1, -1, -1, -1, -1};
};

// `text`: a recommendation text (records "selected*level1*level2*level3*level4", digits of a
// level separated by spaces); `drawn`: the seven drawn digits.
ScoredPrediction scorePrediction(std::string_view text, std::string_view drawn);

struct ChanceComparison {
    int draws = 0;      // compared draws: scored ones and those never revealed
    int unrevealed = 0; // of them, never revealed: counted as misses
    int selectedHits = 0;
    double expectedHits = 0.0; // 0.7 per draw
    int bandLow = 0;           // exact 95% range of the hits chance alone gives
    int bandHigh = 0;
    std::vector<ChanceRange> rangeAfterDraw; // the same range after each compared draw
    int levelDraws = 0; // the levels compare only draws whose groups are known
    std::array<int, recordLevels> levelHits{};
    std::array<int, recordLevels> levelDigits{}; // group sizes, summed over positions
    // Set by the current game's comparison: the levels' chances summed, as levelChanceSum.
    std::optional<std::array<double, recordLevels>> levelChanceSums;

    double hitsPerDraw() const { return draws > 0 ? selectedHits / double(draws) : 0.0; }
    double levelRate(int level) const;
    double levelChance(int level) const;
};

// `predictions`: oldest first; nothing for a draw whose prediction was never revealed, which
// counts as seven selected digits that all missed.
ChanceComparison compareWithChance(const std::vector<std::optional<ScoredPrediction>>& predictions);

} // namespace velmora
