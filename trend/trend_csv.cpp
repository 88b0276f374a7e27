/*
 * Builds the trend table's CSV text: a byte-order mark, then a header naming one column per
 * position and number, then one row per draw with its period, its numbers run together and every
 * omission count, then seven statistic rows. Each statistic row comes from statisticRow, which
 * calls a per-cell callback with the cell's statistics and its position's chance range. Only the
 * period goes through csvField; every other field is digits or a fixed label. trendFileName stands
 * apart and only builds the suggested export name.
 */
#include "trend/trend_csv.h"

#include <cstdio>
#include <functional>

namespace velmora {

namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
// Every line ends in CRLF, the last statistic row included.
constexpr std::string_view lineEnd = "\r\n";

// One decimal place, so an average omission of 2.5 is written as "2.5".
std::string decimal(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", value);
    return buffer;
}

// The column count of each position comes from the table, so a position with more numbers gets
// more columns here and in every later row.
std::string headerRow(const TrendTable& table) {
    std::string row = "期号,开奖号码";
    for (int position = 1; position <= trendPositions; ++position) {
        for (int digit = 0; digit < table.columns(position - 1); ++digit) {
            row += ",第" + std::to_string(position) + "位" + std::to_string(digit);
        }
    }
    return row;
}

// The drawn numbers run together: "1234567", and the current game's "12345612".
std::string drawRow(const TrendTable& table, const TrendDraw& draw, const OmissionRow& omissions) {
    std::string digits;
    for (const std::uint8_t digit : draw.digits) {
        digits += std::to_string(digit);
    }
    // The period is converted from GBK and escaped; the numbers field holds only decimal digits,
    // so it is written as is.
    std::string row = csvField(gbkToUtf8(draw.period)) + "," + digits;
    for (std::size_t position = 0; position < trendPositions; ++position) {
        const auto columns = static_cast<std::size_t>(table.columns(static_cast<int>(position)));
        for (std::size_t digit = 0; digit < columns; ++digit) {
            row += "," + std::to_string(omissions[position][digit]);
        }
    }
    return row;
}

// One value a cell, with the chance range of the cell's position.
using StatisticValue = std::function<std::string(const DigitStatistics&, const ChanceRange&)>;

// The label is followed by one empty field so the values line up under the number columns, past
// the period and drawn-number columns: "出现次数,,3,...".
std::string statisticRow(std::string_view label, const TrendTable& table,
                         const TrendStatistics& statistics, const StatisticValue& value) {
    std::string row = std::string(label) + ",";
    for (std::size_t position = 0; position < trendPositions; ++position) {
        const int columns = table.columns(static_cast<int>(position));
        // Each position's range is worked out from its own column count, so a position with more
        // numbers gets a lower expected count.
        const ChanceRange chance = chanceRange(table.rowCount(), columns);
        for (std::size_t digit = 0; digit < static_cast<std::size_t>(columns); ++digit) {
            row += ',';
            row += value(statistics[position][digit], chance);
        }
    }
    return row;
}

std::string rangeText(const ChanceRange& chance) {
    return std::to_string(chance.low) + "至" + std::to_string(chance.high);
}

} // namespace

std::string csvField(std::string_view text) {
    std::string field(text);
    // The apostrophe goes in before the quoting check, so =1 becomes '=1 unquoted, while =1,2
    // becomes "'=1,2".
    if (!field.empty() &&
        std::string_view("=+-@\t\r").find(field.front()) != std::string_view::npos) {
        field.insert(field.begin(), '\'');
    }
    if (field.find_first_of(",\"\r\n") == std::string::npos) {
        return field;
    }
    // Inner quotes are doubled: a"b,c becomes "a""b,c".
    std::string quoted = "\"";
    for (const char c : field) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

std::string trendFileName(std::string_view firstPeriod, std::string_view lastPeriod,
                          std::string_view suffix) {
    // Example: "25001", "25120" and ".csv" give "号码走势_25001-25120.csv"; if either period fails
    // this check, the name is only "号码走势.csv".
    const auto isPeriod = [](std::string_view period) {
        return period.size() >= 5 && period.size() <= 7 &&
               period.find_first_not_of("0123456789") == std::string_view::npos;
    };
    std::string name = "号码走势";
    if (isPeriod(firstPeriod) && isPeriod(lastPeriod)) {
        name += "_" + std::string(firstPeriod) + "-" + std::string(lastPeriod);
    }
    return name + std::string(suffix);
}

std::string trendCsv(const TrendTable& table, const TrendStatistics& statistics) {
    std::string csv(byteOrderMark);
    csv += headerRow(table);
    csv += lineEnd;
    for (int row = 0; row < table.rowCount(); ++row) {
        const auto index = static_cast<std::size_t>(row);
        csv += drawRow(table, table.draws[index], table.omissions[index]);
        csv += lineEnd;
    }
    // This is the range for ten-number positions; the label adds the last position's range only
    // when its column count differs.
    const ChanceRange chance = chanceRange(table.rowCount());
    const int lastColumns = table.columns(trendPositions - 1);
    const auto integer = [](int value) { return std::to_string(value); };
    const auto row = [&](std::string_view label, const StatisticValue& value) {
        csv += statisticRow(label, table, statistics, value);
        csv += lineEnd;
    };
    row("出现次数", [&](const DigitStatistics& s, const ChanceRange&) { return integer(s.occurrences); });
    std::string chanceLabel = "机会期望(95%范围" + rangeText(chance);
    if (lastColumns != trendDigits) {
        chanceLabel += "，第7位" + rangeText(chanceRange(table.rowCount(), lastColumns));
    }
    row(chanceLabel + ")",
        [](const DigitStatistics&, const ChanceRange& c) { return decimal(c.expected); });
    row("超出95%范围", [](const DigitStatistics& s, const ChanceRange& c) {
        // Empty when the count lies within its position's range, "是" when it falls outside.
        return std::string(c.holds(s.occurrences) ? "" : "是");
    });
    row("平均遗漏",
        [](const DigitStatistics& s, const ChanceRange&) { return decimal(s.averageOmission); });
    row("最大遗漏", [&](const DigitStatistics& s, const ChanceRange&) { return integer(s.maxOmission); });
    row("当前遗漏",
        [&](const DigitStatistics& s, const ChanceRange&) { return integer(s.currentOmission); });
    row("最大连出", [&](const DigitStatistics& s, const ChanceRange&) { return integer(s.maxRun); });
    return csv;
}

} // namespace velmora
