// The trend of the current game: its last position runs over fifteen numbers with its own
// chance, in the table, the statistics and the exported table.
#include "trend/trend_csv.h"
#include "trend/trend_statistics.h"
#include "trend/trend_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>

namespace velmora {
namespace {

using protocol::Game;

// Newest first, as the main window lists the current game's draws:
//   oldest 25001 1234560, 25002 12345614, 25003 0 0 0 0 0 0 14, 25004 (bad) 12345615,
//   newest 25005 99999912.
const std::vector<Text> periods{"25005", "25004", "25003", "25002", "25001"};
const std::vector<Text> digits{"99999912", "12345615", "0 0 0 0 0 0 14", "12345614", "1234560"};

TEST(CurrentGameTrend, TheLastPositionRunsOverFifteenNumbers) {
    const TrendTable table = buildTrendTable(chronologicalDraws(periods, digits, Game::current),
                                             Game::current);
    ASSERT_EQ(table.rowCount(), 4);
    EXPECT_EQ(table.columns(0), 10);
    EXPECT_EQ(table.columns(6), 15);
    EXPECT_EQ(table.draws[0].period, "25001");
    EXPECT_EQ(table.draws[1].digits[6], 14);
    EXPECT_EQ(table.draws[2].digits[6], 14);
    EXPECT_EQ(table.draws[3].digits[6], 12);
    // 14 came in rows 2 and 3; by row 4 one draw has passed without it.
    EXPECT_EQ(table.omissions[2][6][14], 0);
    EXPECT_EQ(table.omissions[3][6][14], 1);
    EXPECT_EQ(table.omissions[3][6][13], 4);
    EXPECT_EQ(table.omissions[3][6][0], 3);

    const TrendStatistics statistics = trendStatistics(table);
    int lastOccurrences = 0;
    for (int number = 0; number < 15; ++number) {
        lastOccurrences += statistics[6][static_cast<std::size_t>(number)].occurrences;
    }
    EXPECT_EQ(lastOccurrences, 4);
    EXPECT_EQ(statistics[6][14].occurrences, 2);
    EXPECT_EQ(statistics[6][14].maxRun, 2);
}

TEST(CurrentGameTrend, TheOriginalGameReadsItsDrawsAsItAlwaysDid) {
    // The first seven bytes are the original game's draw; the two-digit form is not its own.
    const std::vector<TrendDraw> draws = chronologicalDraws({"25001"}, {"12345614"}, Game::original);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].digits[6], 1);
    EXPECT_EQ(buildTrendTable(draws).columns(6), 10);
}

TEST(CurrentGameTrend, TheLastPositionsChanceIsOneInFifteen) {
    for (const int draws : {0, 1, 15, 664, 2000}) {
        const ChanceRange last = chanceRange(draws, 15);
        const ChanceRange exact = chanceRange95(draws, 1.0 / 15);
        EXPECT_EQ(last.low, exact.low) << draws;
        EXPECT_EQ(last.high, exact.high) << draws;
        EXPECT_DOUBLE_EQ(last.expected, draws / 15.0);
        EXPECT_EQ(chanceRange(draws, 10).high, chanceRange(draws).high);
    }
    // 664 official draws: 44.3 expected; the most frequent last number, 59 times, lies above the
    // range (one of fifteen numbers outside a 95% range is what chance gives), the rarest inside.
    const ChanceRange official = chanceRange(664, 15);
    EXPECT_NEAR(official.expected, 44.27, 0.01);
    EXPECT_TRUE(official.holds(32));
    EXPECT_FALSE(official.holds(59));
}

TEST(CurrentGameTrend, TheExportedTableHasFifteenColumnsForTheLast) {
    const TrendTable table = buildTrendTable(chronologicalDraws(periods, digits, Game::current),
                                             Game::current);
    const std::string csv = trendCsv(table, trendStatistics(table));
    std::vector<std::string> lines;
    for (std::size_t from = 3, to; (to = csv.find("\r\n", from)) != std::string::npos; from = to + 2) {
        lines.push_back(csv.substr(from, to - from));
    }
    ASSERT_EQ(lines.size(), 1u + 4u + 7u);
    const auto fields = [](const std::string& line) {
        return std::count(line.begin(), line.end(), ',') + 1;
    };
    for (const std::string& line : lines) {
        EXPECT_EQ(fields(line), 2 + 6 * 10 + 15) << line;
    }
    EXPECT_TRUE(lines[0].ends_with(",第7位13,第7位14"));
    EXPECT_TRUE(lines[4].starts_with("25005,99999912,")) << lines[4];
    const std::string chanceLabel = "机会期望(95%范围" + std::to_string(chanceRange(4).low) + "至" +
                                    std::to_string(chanceRange(4).high) + "，第7位" +
                                    std::to_string(chanceRange(4, 15).low) + "至" +
                                    std::to_string(chanceRange(4, 15).high) + ")";
    EXPECT_TRUE(lines[6].starts_with(chanceLabel)) << lines[6];
}

} // namespace
} // namespace velmora
