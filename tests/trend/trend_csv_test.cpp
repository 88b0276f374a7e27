/*
 * Tests the trend CSV export and its helpers. The fixture builds a trend table from five test
 * draws, renders it with its statistics and splits the text into lines on CR LF. The tests then
 * check the byte order mark, the header and draw rows, and the seven statistics rows.
 * Parameterised cases check how csvField quotes and prefixes single fields, and which period pairs
 * trendFileName puts into a file name.
 */
#include "trend/trend_csv.h"
#include "trend_history.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace velmora {
namespace {

// Every separator ends a part, so empty parts are kept. Text ending in the separator yields a
// final empty part, which the line-end checks rely on.
std::vector<std::string> split(const std::string& text, const std::string& separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(separator, start)) != std::string::npos;
         start = at + separator.size()) {
        parts.push_back(text.substr(start, at - start));
    }
    parts.push_back(text.substr(start));
    return parts;
}

struct TrendCsvTest : ::testing::Test {
    TrendTable table =
        buildTrendTable(chronologicalDraws(testing::historyPeriods, testing::historyDigits));
    std::string csv = trendCsv(table, trendStatistics(table));
    std::vector<std::string> lines = split(csv, "\r\n");
};

TEST_F(TrendCsvTest, StartsWithTheByteOrderMarkAndEndsEveryLineWithCrLf) {
    ASSERT_GE(csv.size(), 3u);
    EXPECT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(lines.back(), ""); // the last line has its line end too
    // The first LF is the one right after the first CR, so no bare LF comes before it.
    EXPECT_EQ(csv.find('\n'), csv.find("\r\n") + 1);
}

TEST_F(TrendCsvTest, HasAHeaderOneRowPerDrawOldestFirstAndTheStatistics) {
    // Header, five draws, seven statistics rows, and the empty text after the last line end.
    ASSERT_EQ(lines.size(), 1u + 5u + 7u + 1u);
    // substr(3) drops the byte order mark. The columns are the period, the draw, then ten per
    // position, so position p, digit d sits at 2 + 10×(p−1) + d; for example, the seventh
    // position's 9 is at 71.
    const std::vector<std::string> header = split(lines[0].substr(3), ",");
    ASSERT_EQ(header.size(), 2u + 70u);
    EXPECT_EQ(header[0], "期号");
    EXPECT_EQ(header[1], "开奖号码");
    EXPECT_EQ(header[2], "第1位0");
    EXPECT_EQ(header[71], "第7位9");

    const std::vector<std::string> newest = split(lines[5], ",");
    ASSERT_EQ(newest.size(), 72u);
    EXPECT_EQ(newest[0], "25005");
    EXPECT_EQ(newest[1], "1234560");
    // First position: 5 0 5 5 5 5 5 5 5 1; last position: 0 2 5 5 5 5 5 1 5 5.
    EXPECT_EQ(std::vector<std::string>(newest.begin() + 2, newest.begin() + 12),
              (std::vector<std::string>{"5", "0", "5", "5", "5", "5", "5", "5", "5", "1"}));
    // The seventh position's ten columns start at 2 + 60 = 62.
    EXPECT_EQ(std::vector<std::string>(newest.begin() + 62, newest.end()),
              (std::vector<std::string>{"0", "2", "5", "5", "5", "5", "5", "1", "5", "5"}));
    // The oldest draw comes first.
    EXPECT_EQ(split(lines[1], ",")[0], "25001");
}

TEST_F(TrendCsvTest, StatisticsRowsCarryCountsChanceAndOmissions) {
    const std::vector<std::string> counts = split(lines[6], ",");
    ASSERT_EQ(counts.size(), 72u);
    EXPECT_EQ(counts[0], "出现次数");
    EXPECT_EQ(counts[2 + 1], "4"); // digit 1 at the first position
    const std::vector<std::string> chance = split(lines[7], ",");
    EXPECT_EQ(chance[0], "机会期望(95%范围0至2)");
    // 0.5 is five draws times one in ten.
    EXPECT_EQ(chance[2], "0.5");
    const std::vector<std::string> outside = split(lines[8], ",");
    EXPECT_EQ(outside[0], "超出95%范围");
    EXPECT_EQ(outside[2 + 1], "是"); // 4 of 5 is beyond what chance gives
    EXPECT_EQ(outside[2 + 9], "");
    const std::vector<std::string> average = split(lines[9], ",");
    EXPECT_EQ(average[0], "平均遗漏");
    EXPECT_EQ(average[2 + 9], "2.0");
    EXPECT_EQ(split(lines[10], ",")[2 + 9], "3"); // 最大遗漏
    EXPECT_EQ(split(lines[11], ",")[2 + 9], "1"); // 当前遗漏
    EXPECT_EQ(split(lines[12], ",")[2 + 1], "3"); // 最大连出
}

struct FieldCase {
    std::string name;
    std::string text;
    std::string field;
};

class CsvFieldTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(CsvFieldTest, QuotesWhatWouldSplitAndDisarmsFormulas) {
    // The cases show the order of steps. A field starting with =, +, -, @, a tab or CR first gets
    // a ' prefix. Only then is it quoted if it holds a comma, quote or line break, with any quotes
    // doubled.
    EXPECT_EQ(csvField(GetParam().text), GetParam().field);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CsvFieldTest,
    ::testing::Values(FieldCase{"plain", "25001", "25001"}, FieldCase{"empty", "", ""},
                      FieldCase{"comma", "25,001", "\"25,001\""},
                      FieldCase{"quote", "a\"b", "\"a\"\"b\""},
                      FieldCase{"line_break", "a\r\nb", "\"a\r\nb\""},
                      FieldCase{"formula", "=HYPERLINK(1)", "'=HYPERLINK(1)"},
                      FieldCase{"plus", "+1", "'+1"}, FieldCase{"minus", "-1", "'-1"},
                      FieldCase{"at", "@SUM(A1)", "'@SUM(A1)"},
                      FieldCase{"formula_with_comma", "=A1,B1", "\"'=A1,B1\""},
                      FieldCase{"leading_tab", "\t=1+1", "'\t=1+1"},
                      FieldCase{"leading_carriage_return", "\r=1+1", "\"'\r=1+1\""}),
    [](const ::testing::TestParamInfo<FieldCase>& info) { return info.param.name; });

struct FileNameCase {
    std::string name;
    std::string first;
    std::string last;
    std::string fileName;
};

class TrendFileNameTest : public ::testing::TestWithParam<FileNameCase> {};

TEST_P(TrendFileNameTest, NamesOnlyTheDigitsOfValidPeriods) {
    // Only the shown period pairs of five or seven digits make it into the name. Anything else,
    // including path pieces, gives the plain name.
    EXPECT_EQ(trendFileName(GetParam().first, GetParam().last, ".csv"), GetParam().fileName);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TrendFileNameTest,
    ::testing::Values(FileNameCase{"periods", "25001", "25005", "号码走势_25001-25005.csv"},
                      FileNameCase{"sevenDigits", "2025001", "2025005",
                                   "号码走势_2025001-2025005.csv"},
                      FileNameCase{"climbsOutOfTheFolder", "/../../../pwned/evil", "25005",
                                   "号码走势.csv"},
                      FileNameCase{"digitsThenASlash", "25001", "25005/..", "号码走势.csv"},
                      FileNameCase{"tooShort", "2500", "25005", "号码走势.csv"},
                      FileNameCase{"none", "", "", "号码走势.csv"}),
    [](const ::testing::TestParamInfo<FileNameCase>& info) { return info.param.name; });

} // namespace
} // namespace velmora
