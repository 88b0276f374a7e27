#include "trend/trend_statistics.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

constexpr double digitChance = 1.0 / trendDigits;
constexpr double tail = 0.025;

// P(X = k) for X ~ binomial(n, p), through logarithms so long histories do not underflow.
double binomialProbability(int n, int k, double p) {
    const double logChoose = std::lgamma(n + 1.0) - std::lgamma(k + 1.0) - std::lgamma(n - k + 1.0);
    return std::exp(logChoose + k * std::log(p) + (n - k) * std::log1p(-p));
}

} // namespace

TrendStatistics trendStatistics(const TrendTable& table) {
    TrendStatistics statistics{};
    const int rows = table.rowCount();
    for (std::size_t position = 0; position < trendPositions; ++position) {
        for (std::size_t digit = 0; digit < trendDigits; ++digit) {
            DigitStatistics& s = statistics[position][digit];
            int run = 0;
            for (int row = 0; row < rows; ++row) {
                const int omission =
                    table.omissions[static_cast<std::size_t>(row)][position][digit];
                s.maxOmission = std::max(s.maxOmission, omission);
                if (omission == 0) {
                    ++s.occurrences;
                    s.maxRun = std::max(s.maxRun, ++run);
                } else {
                    run = 0;
                }
            }
            s.currentOmission = rows == 0 ? 0 : table.omissions.back()[position][digit];
            s.averageOmission = static_cast<double>(rows - s.occurrences) / (s.occurrences + 1);
        }
    }
    return statistics;
}

ChanceRange chanceRange(int draws) {
    ChanceRange range{draws * digitChance, 0, draws};
    if (draws <= 0) {
        return range;
    }
    double below = 0.0; // P(X < k)
    bool lowFound = false;
    for (int k = 0; k <= draws; ++k) {
        const double atK = binomialProbability(draws, k, digitChance);
        if (!lowFound && below + atK > tail) {
            range.low = k;
            lowFound = true;
        }
        below += atK;
        if (below >= 1.0 - tail) {
            range.high = k;
            break;
        }
    }
    return range;
}

} // namespace velmora
