#include "service/binomial_band.h"

#include <algorithm>
#include <cmath>

namespace velmora::service {

namespace {
// P(X = offset + i) = mass[i]; every count outside carries no weight a double can tell apart.
struct Distribution {
    std::int64_t offset = 0;
    std::vector<double> mass{1.0};
};

// Weights this far below the mode's are left out: their sum changes no cumulative probability
// near 2.5% or 97.5% by anything a double keeps.
constexpr double negligible = 1e-30;

Distribution binomial(const TrialGroup& group) {
    if (group.trials <= 0 || group.chance <= 0.0) {
        return {};
    }
    if (group.chance >= 1.0) {
        return {group.trials, {1.0}};
    }
    // Probabilities relative to the mode's, stepped outwards by the ratio of neighbours, so no
    // term underflows before it stops mattering (0.9^17,500 is far below the smallest double).
    const std::int64_t n = group.trials;
    const double p = group.chance;
    const std::int64_t mode = std::min(n, static_cast<std::int64_t>(std::floor(double(n + 1) * p)));
    const double odds = p / (1.0 - p);
    std::vector<double> above{1.0}; // mode, mode + 1, ...
    for (std::int64_t k = mode; k < n && above.back() > negligible; ++k) {
        above.push_back(above.back() * double(n - k) / double(k + 1) * odds);
    }
    std::vector<double> below; // mode - 1, mode - 2, ...
    double weight = 1.0;
    for (std::int64_t k = mode; k > 0 && weight > negligible; --k) {
        weight = weight * double(k) / double(n - k + 1) / odds;
        below.push_back(weight);
    }
    Distribution distribution;
    distribution.offset = mode - static_cast<std::int64_t>(below.size());
    distribution.mass.assign(below.rbegin(), below.rend());
    distribution.mass.insert(distribution.mass.end(), above.begin(), above.end());
    double total = 0.0;
    for (const double w : distribution.mass) {
        total += w;
    }
    for (double& w : distribution.mass) {
        w /= total;
    }
    return distribution;
}

// The distribution of the sum of two independent counts.
Distribution convolve(const Distribution& a, const Distribution& b) {
    Distribution sum;
    sum.offset = a.offset + b.offset;
    sum.mass.assign(a.mass.size() + b.mass.size() - 1, 0.0);
    for (std::size_t i = 0; i < a.mass.size(); ++i) {
        for (std::size_t j = 0; j < b.mass.size(); ++j) {
            sum.mass[i + j] += a.mass[i] * b.mass[j];
        }
    }
    return sum;
}
} // namespace

CountRange hitsRange95(const std::vector<TrialGroup>& groups) {
    Distribution distribution;
    for (const TrialGroup& group : groups) {
        distribution = convolve(distribution, binomial(group));
    }
    const auto last = distribution.offset + static_cast<std::int64_t>(distribution.mass.size()) - 1;
    CountRange range{last, last};
    bool lowFound = false;
    double below = 0.0;
    for (std::size_t i = 0; i < distribution.mass.size(); ++i) {
        below += distribution.mass[i];
        const std::int64_t k = distribution.offset + static_cast<std::int64_t>(i);
        if (!lowFound && below >= 0.025) {
            range.low = k;
            lowFound = true;
        }
        if (below >= 0.975) {
            range.high = k;
            break;
        }
    }
    return range;
}

} // namespace velmora::service
