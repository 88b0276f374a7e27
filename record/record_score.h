#pragma once
// How a recommendation fared against its draw, and a run of them against chance. Each
// position's digit is uniform over 0-9 and independent of earlier draws, so a selected digit
// hits with probability 1/10 and a group of k digits with k/10.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

inline constexpr int recordPositions = 7;
inline constexpr int recordLevels = 4;
inline constexpr double selectedHitChance = 0.1;
// Two-sided 95% range of a normal approximation.
inline constexpr double band95 = 1.96;

struct ScoredPrediction {
    std::string selected;                     // the selected digit of each position, ' ' if none
    std::array<bool, recordPositions> hits{}; // selected digit == drawn digit
    int selectedHits = 0;
    std::array<int, recordLevels> levelHits{};   // positions whose drawn digit is in the group
    std::array<int, recordLevels> levelDigits{}; // distinct digits of the groups, summed
};

// `text`: a recommendation text (records "selected*level1*level2*level3*level4", digits of a
// level separated by spaces); `drawn`: the seven drawn digits.
ScoredPrediction scorePrediction(std::string_view text, std::string_view drawn);

struct ChanceComparison {
    int draws = 0;
    int selectedHits = 0;
    double expectedHits = 0.0; // 0.7 per draw
    double bandLow = 0.0;      // 95% range of the hits chance alone gives
    double bandHigh = 0.0;
    std::array<int, recordLevels> levelHits{};
    std::array<int, recordLevels> levelDigits{}; // group sizes, summed over positions

    double hitsPerDraw() const { return draws > 0 ? selectedHits / double(draws) : 0.0; }
    double levelRate(int level) const;
    double levelChance(int level) const;
};

// The 95% range of the hits of `trials` independent tries with chance p.
std::array<double, 2> chanceBand(int trials, double p);
ChanceComparison compareWithChance(const std::vector<ScoredPrediction>& predictions);

} // namespace velmora
