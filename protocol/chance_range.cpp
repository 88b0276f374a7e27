/*
 * SuccessDistribution holds P(sum = k) and starts at {1.0} for zero trials. add folds in one
 * trial, and range95 walks the cumulative sum to find both 2.5% cut-offs. The free functions build
 * a distribution from a list of chances.
 */
#include "protocol/chance_range.h"

#include <algorithm>

namespace velmora {

namespace {
constexpr double tail = 0.025;

SuccessDistribution distributionOf(const std::vector<double>& chances) {
    SuccessDistribution distribution;
    for (const double chance : chances) {
        distribution.add(chance);
    }
    return distribution;
}
} // namespace

void SuccessDistribution::add(double chance) {
    std::vector<double>& p = m_probabilities;
    p.push_back(0.0);
    // Highest count first, so each step reads the distribution before this trial.
    for (std::size_t k = p.size() - 1; k > 0; --k) {
        p[k] = p[k] * (1.0 - chance) + p[k - 1] * chance;
    }
    p[0] *= 1.0 - chance;
    m_expected += chance;
}

ChanceRange SuccessDistribution::range95() const {
    const int trials = static_cast<int>(m_probabilities.size()) - 1;
    ChanceRange range{m_expected, 0, trials};
    if (trials == 0) {
        return range;
    }
    double below = 0.0; // P(X < k)
    bool lowFound = false;
    for (int k = 0; k <= trials; ++k) {
        const double atK = m_probabilities[static_cast<std::size_t>(k)];
        // low is the first k where P(X ≤ k) exceeds 2.5%, so P(X < low) stays at most 2.5%.
        if (!lowFound && below + atK > tail) {
            range.low = k;
            lowFound = true;
        }
        below += atK;
        // high is the first k where P(X ≤ k) reaches 97.5%. If rounding keeps the sum below that,
        // high stays at trials.
        if (below >= 1.0 - tail) {
            range.high = k;
            break;
        }
    }
    return range;
}

std::vector<double> successDistribution(const std::vector<double>& chances) {
    return distributionOf(chances).probabilities();
}

ChanceRange chanceRange95(const std::vector<double>& chances) {
    return distributionOf(chances).range95();
}

ChanceRange chanceRange95(int trials, double chance) {
    ChanceRange range =
        chanceRange95(std::vector<double>(static_cast<std::size_t>(std::max(trials, 0)), chance));
    range.expected = std::max(trials, 0) * chance; // exact, where a sum of tenths is not
    return range;
}

} // namespace velmora
