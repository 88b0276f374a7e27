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
// would run as a formula (leading =, +, -, @) is kept as text by a leading apostrophe.
std::string csvField(std::string_view text);

} // namespace velmora
