#pragma once
// The central 95% range of a binomial count, computed exactly (no normal approximation): the
// hits that `trials` independent tries with chance `p` give, cut at 2.5% on either side.
#include <cstdint>

namespace velmora::service {

struct CountRange {
    std::int64_t low = 0;  // the smallest k with P(X <= k) >= 0.025
    std::int64_t high = 0; // the smallest k with P(X <= k) >= 0.975
};

CountRange binomialRange95(std::int64_t trials, double p);

} // namespace velmora::service
