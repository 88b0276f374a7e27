#pragma once
// The trend table as a CSV file for spreadsheet programs: UTF-8 with a byte-order mark, CRLF
// line ends.
//
//   期号,开奖号码,第1位0,...,第7位9          one column per position and digit
//   25001,3416973,4,2,...                   per draw its omissions (0 where the digit came)
//   出现次数,,...                            then one row per statistic
#include "trend/trend_statistics.h"
#include "trend/trend_table.h"

#include <string>

namespace velmora {

std::string trendCsv(const TrendTable& table, const TrendStatistics& statistics);

// A CSV field: quoted when it holds a comma, quote or line break; a text that a spreadsheet
// would run as a formula (leading =, +, -, @, or a tab or carriage return a spreadsheet may skip
// before one) is kept as text by a leading apostrophe.
std::string csvField(std::string_view text);

// The file name an export suggests: "号码走势", then "_FIRST-LAST" when both periods are valid
// (five to seven ASCII digits), then `suffix`. A period text is the service's: any other text
// stays out of the name, so it cannot lead the name into another folder.
std::string trendFileName(std::string_view firstPeriod, std::string_view lastPeriod,
                          std::string_view suffix);

} // namespace velmora
