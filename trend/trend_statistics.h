#pragma once
// Statistics of a trend table per position and digit, and what chance alone gives for them.
#include "trend/trend_table.h"

#include <array>

namespace velmora {

struct DigitStatistics {
    int occurrences = 0; // 出现次数
    double averageOmission =
        0.0;             // 平均遗漏: draws without the digit over its (occurrences + 1) gaps
    int maxOmission = 0; // 最大遗漏: the longest gap, the one still open included
    int currentOmission = 0; // 当前遗漏: draws since it last came
    int maxRun = 0;          // 最大连出: the most draws in a row it came
};

// The range a count of a fair digit falls in 95% of the time: each tail outside it holds at
// most 2.5% of the binomial (draws, 1/10).
struct ChanceRange {
    double expected = 0.0; // draws / 10
    int low = 0;
    int high = 0;

    bool holds(int count) const { return count >= low && count <= high; }
};

using TrendStatistics = std::array<std::array<DigitStatistics, trendDigits>, trendPositions>;

TrendStatistics trendStatistics(const TrendTable& table);
ChanceRange chanceRange(int draws);

} // namespace velmora
