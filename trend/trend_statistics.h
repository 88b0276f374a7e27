#pragma once
// Statistics of a trend table per position and digit, and what chance alone gives for them.
#include "protocol/chance_range.h"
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

// [position][number]; numbers past a position's range stay empty.
using TrendStatistics = std::array<std::array<DigitStatistics, trendMostNumbers>, trendPositions>;

TrendStatistics trendStatistics(const TrendTable& table);
// The exact 95% range of a fair digit's count over `draws`: the binomial (draws, 1/10).
ChanceRange chanceRange(int draws);
// The same for a position of `columns` numbers: the binomial (draws, 1/columns).
ChanceRange chanceRange(int draws, int columns);

} // namespace velmora
