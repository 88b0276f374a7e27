#pragma once
// Import of the official results layout: a header "开奖时间,期号,中奖号码", then one draw a line
// with its date, its period and the seven numbers separated by spaces. Periods up to 20100 are
// the original game (seven numbers 0-9), from 20101 (drawn from 2020-10-16) the current game
// (six numbers 0-9 and a last one 0-14); a line that fits neither is refused with its reason.
#include "service/database.h"
#include "service/draws.h"

#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::service {

struct ParsedDrawLine {
    std::optional<Draw> draw;
    std::string refusal; // why the line does not fit, when `draw` is empty
};

bool isResultsHeader(std::string_view line);
ParsedDrawLine parseDrawLine(std::string_view line);

struct ImportReport {
    int imported = 0;
    int alreadyPresent = 0;
    std::vector<std::string> refusals; // "line N: reason"
};

// One transaction; importing the same lines again changes nothing. Throws std::runtime_error
// when the input is not in the results layout.
ImportReport importDraws(Connection& connection, std::istream& input);

} // namespace velmora::service
