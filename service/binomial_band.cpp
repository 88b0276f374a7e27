#include "service/binomial_band.h"

#include <cmath>
#include <vector>

namespace velmora::service {

CountRange binomialRange95(std::int64_t trials, double p) {
    if (trials <= 0 || p <= 0.0) {
        return {0, 0};
    }
    if (p >= 1.0) {
        return {trials, trials};
    }
    // Probabilities relative to the mode's, stepped outwards by the ratio of neighbours, so no
    // term underflows before it stops mattering (0.9^17,500 is far below the smallest double).
    const auto n = static_cast<std::size_t>(trials);
    const auto mode = static_cast<std::size_t>(std::floor(static_cast<double>(trials + 1) * p));
    const std::size_t top = mode > n ? n : mode;
    std::vector<double> weight(n + 1, 0.0);
    weight[top] = 1.0;
    const double odds = p / (1.0 - p);
    for (std::size_t k = top; k < n; ++k) {
        weight[k + 1] = weight[k] * static_cast<double>(n - k) / static_cast<double>(k + 1) * odds;
    }
    for (std::size_t k = top; k > 0; --k) {
        weight[k - 1] = weight[k] * static_cast<double>(k) / static_cast<double>(n - k + 1) / odds;
    }
    double total = 0.0;
    for (const double w : weight) {
        total += w;
    }
    CountRange range{trials, trials};
    bool lowFound = false;
    double below = 0.0;
    for (std::size_t k = 0; k <= n; ++k) {
        below += weight[k] / total;
        if (!lowFound && below >= 0.025) {
            range.low = static_cast<std::int64_t>(k);
            lowFound = true;
        }
        if (below >= 0.975) {
            range.high = static_cast<std::int64_t>(k);
            break;
        }
    }
    return range;
}

} // namespace velmora::service
