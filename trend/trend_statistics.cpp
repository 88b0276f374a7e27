/*
 * Derives the statistics of every position and number in one pass down each omission column, and
 * gives the 95% chance range for ten numbers or for any other count.
 */
#include "trend/trend_statistics.h"

#include <algorithm>

namespace velmora {

namespace {

constexpr double digitChance = 1.0 / trendDigits;

} // namespace

TrendStatistics trendStatistics(const TrendTable& table) {
    TrendStatistics statistics{};
    const int rows = table.rowCount();
    for (std::size_t position = 0; position < trendPositions; ++position) {
        const auto columns = static_cast<std::size_t>(table.columns(static_cast<int>(position)));
        for (std::size_t digit = 0; digit < columns; ++digit) {
            DigitStatistics& s = statistics[position][digit];
            int run = 0;
            for (int row = 0; row < rows; ++row) {
                const int omission =
                    table.omissions[static_cast<std::size_t>(row)][position][digit];
                // Taking the maximum over every row includes the final gap that is still open.
                s.maxOmission = std::max(s.maxOmission, omission);
                if (omission == 0) {
                    ++s.occurrences;
                    s.maxRun = std::max(s.maxRun, ++run);
                } else {
                    run = 0;
                }
            }
            s.currentOmission = rows == 0 ? 0 : table.omissions.back()[position][digit];
            // Example: 10 rows with 3 occurrences give 7 / 4 = 1.75; an empty table gives 0 / 1 =
            // 0.
            s.averageOmission = static_cast<double>(rows - s.occurrences) / (s.occurrences + 1);
        }
    }
    return statistics;
}

ChanceRange chanceRange(int draws) {
    return chanceRange95(draws, digitChance);
}

ChanceRange chanceRange(int draws, int columns) {
    // Ten columns reuse the one-in-ten range.
    return columns == trendDigits ? chanceRange(draws) : chanceRange95(draws, 1.0 / columns);
}

} // namespace velmora
