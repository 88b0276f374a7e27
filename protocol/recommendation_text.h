#pragma once
// The recommendation as numbers, and the canonical text a commitment is computed over
// (docs/protocol.md, "Commitments"). The text has one record per position, then one record of
// combined lines, records separated by "|":
//
//   position record:  SELECTED*LEVEL1*LEVEL2*LEVEL3*LEVEL4  (numbers of a level separated by " ")
//   combined record:  LINE&LINE&...                         (original: seven digits, no separator;
//                                                             current: numbers separated by ",")
//
// Every number is written in decimal without leading zeros. For the original game this is
// exactly the text of the original protocol's recommendation reply, so the two protocols commit
// to the same bytes.
#include "protocol/game.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::protocol {

struct PositionAdvice {
    int selected = 0;
    // Highest priority first; any length.
    std::array<std::vector<int>, levelCount> levels;
};

struct Advice {
    std::array<PositionAdvice, gamePositions> positions;
    std::vector<Numbers> combined;
};

std::string canonicalRecommendationText(Game game, const Advice& advice);
// Nothing unless `text` is a canonical text of `game` with every number in its range.
std::optional<Advice> readCanonicalRecommendationText(Game game, std::string_view text);

} // namespace velmora::protocol
