#pragma once
// The central 95% range of the hits of independent tries, computed exactly (no normal
// approximation), cut at 2.5% on either side. Tries may differ in chance (the current game's
// last position hits with 1/15, the others with 1/10): the tries are given as groups of like
// chance, each group's count is binomial, and the sum's distribution is their convolution.
#include <cstdint>
#include <vector>

namespace velmora::service {

struct CountRange {
    std::int64_t low = 0;  // the smallest k with P(X <= k) >= 0.025
    std::int64_t high = 0; // the smallest k with P(X <= k) >= 0.975
};

// `trials` independent tries, each hitting with `chance`.
struct TrialGroup {
    std::int64_t trials = 0;
    double chance = 0.0;
};

CountRange hitsRange95(const std::vector<TrialGroup>& groups);

} // namespace velmora::service
