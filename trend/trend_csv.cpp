#include "trend/trend_csv.h"

#include <cstdio>
#include <functional>

namespace velmora {

namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view lineEnd = "\r\n";

std::string decimal(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", value);
    return buffer;
}

std::string headerRow() {
    std::string row = "期号,开奖号码";
    for (int position = 1; position <= trendPositions; ++position) {
        for (int digit = 0; digit < trendDigits; ++digit) {
            row += ",第" + std::to_string(position) + "位" + std::to_string(digit);
        }
    }
    return row;
}

std::string drawRow(const TrendDraw& draw, const OmissionRow& omissions) {
    std::string digits;
    for (const std::uint8_t digit : draw.digits) {
        digits += static_cast<char>('0' + digit);
    }
    std::string row = csvField(gbkToUtf8(draw.period)) + "," + digits;
    for (const auto& position : omissions) {
        for (const std::uint16_t omission : position) {
            row += "," + std::to_string(omission);
        }
    }
    return row;
}

std::string statisticRow(std::string_view label, const TrendStatistics& statistics,
                         const std::function<std::string(const DigitStatistics&)>& value) {
    std::string row = std::string(label) + ",";
    for (const auto& position : statistics) {
        for (const DigitStatistics& digit : position) {
            row += "," + value(digit);
        }
    }
    return row;
}

} // namespace

std::string csvField(std::string_view text) {
    std::string field(text);
    if (!field.empty() &&
        std::string_view("=+-@\t\r").find(field.front()) != std::string_view::npos) {
        field.insert(field.begin(), '\'');
    }
    if (field.find_first_of(",\"\r\n") == std::string::npos) {
        return field;
    }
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
    csv += headerRow();
    csv += lineEnd;
    for (int row = 0; row < table.rowCount(); ++row) {
        const auto index = static_cast<std::size_t>(row);
        csv += drawRow(table.draws[index], table.omissions[index]);
        csv += lineEnd;
    }
    const ChanceRange chance = chanceRange(table.rowCount());
    const auto integer = [](int value) { return std::to_string(value); };
    csv += statisticRow("出现次数", statistics,
                        [&](const DigitStatistics& s) { return integer(s.occurrences); });
    csv += lineEnd;
    const std::string chanceLabel =
        "机会期望(95%范围" + std::to_string(chance.low) + "至" + std::to_string(chance.high) + ")";
    csv += statisticRow(chanceLabel, statistics,
                        [&](const DigitStatistics&) { return decimal(chance.expected); });
    csv += lineEnd;
    csv += statisticRow("超出95%范围", statistics, [&](const DigitStatistics& s) {
        return std::string(chance.holds(s.occurrences) ? "" : "是");
    });
    csv += lineEnd;
    csv += statisticRow("平均遗漏", statistics,
                        [](const DigitStatistics& s) { return decimal(s.averageOmission); });
    csv += lineEnd;
    csv += statisticRow("最大遗漏", statistics,
                        [&](const DigitStatistics& s) { return integer(s.maxOmission); });
    csv += lineEnd;
    csv += statisticRow("当前遗漏", statistics,
                        [&](const DigitStatistics& s) { return integer(s.currentOmission); });
    csv += lineEnd;
    csv += statisticRow("最大连出", statistics,
                        [&](const DigitStatistics& s) { return integer(s.maxRun); });
    csv += lineEnd;
    return csv;
}

} // namespace velmora
