/*
 * Checks the per-position, per-digit summary that trendStatistics builds from a trend table, and
 * the 95% chance range for a fair digit. Parameterised cases build the table from the shared
 * five-draw history and compare every field for one position and digit. The chance cases compare
 * chanceRange's expected count and bounds for a given number of draws.
 */
#include "trend/trend_statistics.h"
#include "trend_history.h"

#include <gtest/gtest.h>

#include <string>

namespace velmora {
namespace {

// One case: the position and digit to look up, the figures expected for them, and a name that
// becomes the test's suffix.
struct StatisticsCase {
    std::string name;
    int position;
    int digit;
    DigitStatistics expected;
};

class TrendStatisticsTest : public ::testing::TestWithParam<StatisticsCase> {};

TEST_P(TrendStatisticsTest, SummarisesOnePositionAndDigit) {
    const StatisticsCase& c = GetParam();
    const TrendStatistics statistics = trendStatistics(
        buildTrendTable(chronologicalDraws(testing::historyPeriods, testing::historyDigits)));
    const DigitStatistics& s =
        statistics[static_cast<std::size_t>(c.position)][static_cast<std::size_t>(c.digit)];
    EXPECT_EQ(s.occurrences, c.expected.occurrences);
    // The expected averages fit misses divided by occurrences plus one: position 0 digit 1 misses
    // once in five draws and came four times, so 1/5 = 0.2; digit 9 misses four times and came
    // once, so 4/2 = 2.0.
    EXPECT_DOUBLE_EQ(s.averageOmission, c.expected.averageOmission);
    EXPECT_EQ(s.maxOmission, c.expected.maxOmission);
    EXPECT_EQ(s.currentOmission, c.expected.currentOmission);
    EXPECT_EQ(s.maxRun, c.expected.maxRun);
}

// Fields: occurrences, average omission, maximum omission, current omission, maximum run.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrendStatisticsTest,
    ::testing::Values(StatisticsCase{"run_of_three_broken_once", 0, 1, {4, 0.2, 1, 0, 3}},
                      StatisticsCase{"once_in_the_middle", 0, 9, {1, 2.0, 3, 1, 1}},
                      StatisticsCase{"never_came", 0, 0, {0, 5.0, 5, 5, 0}},
                      StatisticsCase{"run_of_two_at_the_end", 1, 2, {3, 0.5, 2, 0, 2}},
                      StatisticsCase{"came_last_draw", 6, 0, {2, 1.0, 2, 0, 1}}),
    [](const ::testing::TestParamInfo<StatisticsCase>& info) { return info.param.name; });

TEST(TrendStatisticsTest, AnEmptyTableHasNothingToCount) {
    // With no rows every figure stays zero, and the average of 0 misses over 0 + 1 gives 0.0.
    const TrendStatistics statistics = trendStatistics(TrendTable{});
    EXPECT_EQ(statistics[3][4].occurrences, 0);
    EXPECT_EQ(statistics[3][4].maxOmission, 0);
    EXPECT_EQ(statistics[3][4].currentOmission, 0);
    EXPECT_DOUBLE_EQ(statistics[3][4].averageOmission, 0.0);
}

struct ChanceCase {
    std::string name;
    int draws;
    double expected;
    int low;
    int high;
};

class ChanceRangeTest : public ::testing::TestWithParam<ChanceCase> {};

// The bounds were worked out with exact fractions: P(X < low) <= 2.5% < P(X <= low), and
// high is the first count with P(X <= high) >= 97.5%.
TEST_P(ChanceRangeTest, HoldsNinetyFivePercentOfAFairDigit) {
    const ChanceCase& c = GetParam();
    const ChanceRange range = chanceRange(c.draws);
    // expected is one chance in ten per draw, so 470 draws give 47.0 and 2497 give 249.7.
    EXPECT_DOUBLE_EQ(range.expected, c.expected);
    EXPECT_EQ(range.low, c.low);
    EXPECT_EQ(range.high, c.high);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChanceRangeTest,
    ::testing::Values(ChanceCase{"none", 0, 0.0, 0, 0}, ChanceCase{"one", 1, 0.1, 0, 1},
                      ChanceCase{"ten", 10, 1.0, 0, 3}, ChanceCase{"thirty", 30, 3.0, 0, 7},
                      ChanceCase{"hundred", 100, 10.0, 5, 16},
                      ChanceCase{"three_years", 470, 47.0, 35, 60},
                      ChanceCase{"seven_digit_game", 2497, 249.7, 221, 279}),
    [](const ::testing::TestParamInfo<ChanceCase>& info) { return info.param.name; });

// holds accepts the counts from low to high inclusive; for 100 draws that is 5 to 16, so 4 and 17
// fall outside.
TEST(ChanceRangeTest, MarksOnlyCountsOutsideIt) {
    const ChanceRange range = chanceRange(100);
    EXPECT_FALSE(range.holds(4));
    EXPECT_TRUE(range.holds(5));
    EXPECT_TRUE(range.holds(16));
    EXPECT_FALSE(range.holds(17));
}

} // namespace
} // namespace velmora
