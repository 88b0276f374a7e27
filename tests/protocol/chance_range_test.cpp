// The exact 95% range of a count of hits, for trials of one chance and of different chances.
#include "protocol/chance_range.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velmora {
namespace {

// Every outcome of the trials enumerated: P(sum = k) without convolution.
std::vector<double> enumerated(const std::vector<double>& chances) {
    std::vector<double> distribution(chances.size() + 1, 0.0);
    for (unsigned outcome = 0; outcome < (1u << chances.size()); ++outcome) {
        double probability = 1.0;
        int hits = 0;
        for (std::size_t i = 0; i < chances.size(); ++i) {
            const bool hit = (outcome >> i) & 1u;
            probability *= hit ? chances[i] : 1.0 - chances[i];
            hits += hit ? 1 : 0;
        }
        distribution[static_cast<std::size_t>(hits)] += probability;
    }
    return distribution;
}

TEST(ChanceRange, DifferentChancesGiveTheDistributionOfEveryOutcome) {
    // The seven positions of a draw with groups of 2, 2, 2, 3, 1, 1 and 4 digits.
    const std::vector<double> chances{0.2, 0.2, 0.2, 0.3, 0.1, 0.1, 0.4};
    const std::vector<double> convolved = successDistribution(chances);
    const std::vector<double> expected = enumerated(chances);
    ASSERT_EQ(convolved.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_NEAR(convolved[k], expected[k], 1e-12) << k;
    }
    EXPECT_NEAR(chanceRange95(chances).expected, 1.5, 1e-12);
}

struct RangeCase {
    const char* name;
    std::vector<double> chances;
    int low;
    int high;
};

class ChanceRangeCases : public ::testing::TestWithParam<RangeCase> {};

TEST_P(ChanceRangeCases, EachTailOutsideHoldsAtMostTwoAndAHalfPercent) {
    const ChanceRange range = chanceRange95(GetParam().chances);
    EXPECT_EQ(range.low, GetParam().low);
    EXPECT_EQ(range.high, GetParam().high);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChanceRangeCases,
    ::testing::Values(
        // Three draws of seven selected digits: a normal approximation says 4.8, but P(X <= 4)
        // is 0.9478 and P(X <= 5) 0.9856.
        RangeCase{"threeDrawsOfSeven", std::vector<double>(21, 0.1), 0, 5},
        RangeCase{"none", {}, 0, 0},
        RangeCase{"certainAndImpossible", {1.0, 1.0, 0.0}, 2, 2},
        // 0.5 and 0.5: P(0) = P(2) = 25%, so both tails reach inside.
        RangeCase{"twoCoins", {0.5, 0.5}, 0, 2}),
    [](const ::testing::TestParamInfo<RangeCase>& info) { return std::string(info.param.name); });

TEST(ChanceRange, OneChanceIsTheBinomialWithAnExactExpectation) {
    const ChanceRange range = chanceRange95(2497, 0.1);
    EXPECT_DOUBLE_EQ(range.expected, 249.7);
    EXPECT_EQ(range.low, 221);
    EXPECT_EQ(range.high, 279);
}

} // namespace
} // namespace velmora
