// The pure parts of the browser pages: the exact range of hits the record is set beside (one
// chance for every try, or chances that differ by position), and the reading of If-None-Match.
#include "service/binomial_band.h"
#include "service/web_cache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora::service {
namespace {

struct RangeCase {
    const char* name;
    std::int64_t trials;
    double p;
    CountRange expected; // computed apart, with exact fractions
};

class BinomialRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(BinomialRange, CutsTwoAndAHalfPercentOnEitherSide) {
    const RangeCase& c = GetParam();
    const CountRange range = hitsRange95({{c.trials, c.p}});
    EXPECT_EQ(range.low, c.expected.low);
    EXPECT_EQ(range.high, c.expected.high);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BinomialRange,
    ::testing::Values(RangeCase{"one_draw", 7, 0.1, {0, 3}},
                      RangeCase{"ten_draws", 70, 0.1, {3, 12}},
                      RangeCase{"forty_draws", 280, 0.1, {19, 38}},
                      // 0.9^2800 is far below the smallest double: stepping from the mode.
                      RangeCase{"four_hundred_draws", 2800, 0.1, {249, 311}},
                      RangeCase{"one_try", 1, 0.1, {0, 1}},
                      RangeCase{"fair_coin", 100, 0.5, {40, 60}},
                      RangeCase{"last_number_of_the_current_game", 6, 1.0 / 15, {0, 2}},
                      RangeCase{"nothing_drawn", 0, 0.1, {0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

struct MixedCase {
    const char* name;
    std::vector<TrialGroup> groups;
    CountRange expected; // the convolution computed apart, with exact fractions
};

class MixedChanceRange : public ::testing::TestWithParam<MixedCase> {};

TEST_P(MixedChanceRange, ConvolvesGroupsOfDifferentChance) {
    const MixedCase& c = GetParam();
    const CountRange range = hitsRange95(c.groups);
    EXPECT_EQ(range.low, c.expected.low);
    EXPECT_EQ(range.high, c.expected.high);
}

// The current game: six front positions with 1/10 and the last with 1/15 per drawn prediction.
INSTANTIATE_TEST_SUITE_P(
    Cases, MixedChanceRange,
    ::testing::Values(MixedCase{"one_current_draw", {{6, 0.1}, {1, 1.0 / 15}}, {0, 2}},
                      MixedCase{"forty_current_draws", {{240, 0.1}, {40, 1.0 / 15}}, {17, 37}},
                      MixedCase{
                          "four_hundred_current_draws", {{2400, 0.1}, {400, 1.0 / 15}}, {237, 297}},
                      // A binomial of ten tries at the mean chance 0.37 would give 1 to 7.
                      MixedCase{"certain_hits_shift_the_range", {{3, 1.0}, {7, 0.1}}, {3, 6}},
                      MixedCase{"coin_and_die", {{10, 0.5}, {10, 1.0 / 6}}, {3, 11}},
                      MixedCase{"empty_group_adds_nothing", {{280, 0.1}, {0, 1.0 / 15}}, {19, 38}},
                      MixedCase{"no_groups", {}, {0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

struct TagCase {
    const char* name;
    const char* header;
    bool matches;
};

class IfNoneMatch : public ::testing::TestWithParam<TagCase> {};

TEST_P(IfNoneMatch, NamesTheTagOrNot) {
    EXPECT_EQ(ifNoneMatchNames(GetParam().header, "\"ab-3-7\""), GetParam().matches);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IfNoneMatch,
    ::testing::Values(TagCase{"exact", "\"ab-3-7\"", true}, TagCase{"weak", "W/\"ab-3-7\"", true},
                      TagCase{"in_a_list", "\"old\", \"ab-3-7\" ,\"older\"", true},
                      TagCase{"any", "*", true}, TagCase{"other_state", "\"ab-3-8\"", false},
                      TagCase{"prefix_only", "\"ab-3-7", false},
                      TagCase{"unquoted", "ab-3-7", false}, TagCase{"empty", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace velmora::service
