#pragma once
// The recommendation: for each of the seven positions the digits 0-9 are ranked by a
// recency-weighted frequency over the chosen library. A draw `age` draws back counts
// decayPerDraw^age, so recent draws weigh more; ties go to the digit seen more recently, then
// to the smaller digit. The top digit is the selected one; the next ranks form the four levels.
// Nothing here claims to foresee a random draw: it only summarises the library.
#include <array>
#include <string>
#include <vector>

namespace velmora::service {

inline constexpr int positionCount = 7;
inline constexpr double decayPerDraw = 0.95;
// Ranks 2-3, 4-5, 6-7 and 8-10 after the selected digit.
inline constexpr std::array<int, 4> levelSizes = {2, 2, 2, 3};
inline constexpr int combinedCount = 4;

struct PositionRanking {
    std::array<int, 10> digitsByRank{};    // best first
    std::array<double, 10> scoreOfDigit{}; // weighted frequency of each digit
};

struct Recommendation {
    std::array<PositionRanking, positionCount> positions;
    // Seven-digit combinations, most likely by the same scores first.
    std::vector<std::string> combined;
};

// `digitsNewestFirst`: the library's draws, seven ASCII digits each, newest first.
Recommendation recommend(const std::vector<std::string>& digitsNewestFirst);

// Seven records "selected*level1*level2*level3*level4" (digits of a level separated by
// spaces, highest priority leftmost), then one record of the combinations joined by "&".
std::string recommendationReply(const Recommendation& recommendation);

// A stored reply read back: per position the selected digit and the level cells.
struct PredictionCells {
    std::array<std::array<std::string, 5>, positionCount> cells;
    std::vector<std::string> combined;
};
PredictionCells readRecommendationReply(const std::string& reply);

} // namespace velmora::service
