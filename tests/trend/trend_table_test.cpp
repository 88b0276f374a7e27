/*
 * Checks how chronologicalDraws turns newest-first lists of periods and digit strings into
 * chartable draws, oldest first, and how buildTrendTable counts omissions per row, position and
 * digit. The order cases compare only the periods that survive. The omission cases read one row
 * and position of the table built from the shared five-draw history.
 */
#include "trend/trend_table.h"
#include "trend_history.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>

namespace velmora {
namespace {

using testing::historyDigits;
using testing::historyPeriods;

// Reduces draws to their periods so an order case can compare them with a plain list.
std::vector<Text> periodsOf(const std::vector<TrendDraw>& draws) {
    std::vector<Text> periods;
    for (const TrendDraw& draw : draws) {
        periods.push_back(draw.period);
    }
    return periods;
}

struct OrderCase {
    std::string name;
    std::vector<Text> periods;
    std::vector<Text> digits;
    std::vector<Text> charted; // periods, oldest first
};

class ChronologicalDrawsTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P(ChronologicalDrawsTest, KeepsChartableDrawsOldestFirst) {
    const OrderCase& c = GetParam();
    EXPECT_EQ(periodsOf(chronologicalDraws(c.periods, c.digits)), c.charted);
}

// Short or non-digit strings drop their draw, and a longer string keeps its first seven digits.
// Periods and digits pair by index from the newest end, so with three periods and two strings the
// oldest period, 1, has no digits and drops out, leaving 2 and 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChronologicalDrawsTest,
    ::testing::Values(
        OrderCase{"newest_first_turns_round",
                  historyPeriods,
                  historyDigits,
                  {"25001", "25002", "25003", "25004", "25005"}},
        OrderCase{"empty", {}, {}, {}},
        OrderCase{
            "short_digits_left_out", {"3", "2", "1"}, {"1234567", "123456", "7654321"}, {"1", "3"}},
        OrderCase{
            "non_digit_left_out", {"3", "2", "1"}, {"1234567", "12a4567", "7654321"}, {"1", "3"}},
        OrderCase{"longer_digits_read_to_seven", {"1"}, {"12345678"}, {"1"}},
        OrderCase{
            "unequal_lists_read_to_shorter", {"3", "2", "1"}, {"1234567", "7654321"}, {"2", "3"}}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return info.param.name; });

TEST(TrendTableTest, DigitsAreReadPerPosition) {
    // Each character becomes one position's digit, first character first.
    const std::vector<TrendDraw> draws = chronologicalDraws({"1"}, {"9081726"});
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].digits, (std::array<std::uint8_t, 7>{9, 0, 8, 1, 7, 2, 6}));
}

struct OmissionCase {
    std::string name;
    int row;
    int position;
    std::array<std::uint16_t, 10> omissions;
};

class OmissionTest : public ::testing::TestWithParam<OmissionCase> {};

TEST_P(OmissionTest, CountsDrawsSinceTheDigitLastCame) {
    const OmissionCase& c = GetParam();
    const TrendTable table = buildTrendTable(chronologicalDraws(historyPeriods, historyDigits));
    ASSERT_EQ(table.rowCount(), 5);
    const auto& row =
        table.omissions[static_cast<std::size_t>(c.row)][static_cast<std::size_t>(c.position)];
    std::array<std::uint16_t, trendDigits> digits{};
    // The row has more columns than trendDigits, and only the first trendDigits of them are
    // compared with the case.
    std::copy_n(row.begin(), trendDigits, digits.begin());
    EXPECT_EQ(digits, c.omissions);
    // The columns only the current game's last position has stay empty.
    EXPECT_TRUE(std::all_of(row.begin() + trendDigits, row.end(), [](auto n) { return n == 0; }));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OmissionTest,
    ::testing::Values(
        // Before a digit first comes, its omission counts the draws from the start.
        OmissionCase{"first_row", 0, 0, {1, 0, 1, 1, 1, 1, 1, 1, 1, 1}},
        OmissionCase{"fourth_row_first_position", 3, 0, {4, 1, 4, 4, 4, 4, 4, 4, 4, 0}},
        OmissionCase{"newest_row_first_position", 4, 0, {5, 0, 5, 5, 5, 5, 5, 5, 5, 1}},
        OmissionCase{"newest_row_second_position", 4, 1, {3, 2, 0, 5, 5, 5, 5, 5, 5, 5}},
        OmissionCase{"newest_row_last_position", 4, 6, {0, 2, 5, 5, 5, 5, 5, 1, 5, 5}}),
    [](const ::testing::TestParamInfo<OmissionCase>& info) { return info.param.name; });

} // namespace
} // namespace velmora
