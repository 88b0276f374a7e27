#pragma once
// The number-trend table: the draws of a library, oldest first, and for every draw, position
// and digit its omission count (遗漏: draws since that digit last came at that position).
#include "protocol/encoding.h"

#include <array>
#include <cstdint>
#include <vector>

namespace velmora {

inline constexpr int trendPositions = 7;
inline constexpr int trendDigits = 10;

struct TrendDraw {
    Text period;
    std::array<std::uint8_t, trendPositions> digits{};
};

// One row of omissions: [position][digit]. The drawn digit of a position has omission 0.
using OmissionRow = std::array<std::array<std::uint16_t, trendDigits>, trendPositions>;

struct TrendTable {
    std::vector<TrendDraw> draws; // oldest first
    std::vector<OmissionRow> omissions;

    int rowCount() const { return static_cast<int>(draws.size()); }
};

// The draws as the main window holds them (newest first, as the service lists them), oldest
// first. A draw whose first seven bytes are not all digits cannot be charted and is left out.
// Lists of different lengths are read up to the shorter one.
std::vector<TrendDraw> chronologicalDraws(const std::vector<Text>& periods,
                                          const std::vector<Text>& digits);

// Omissions for draws given oldest first. Before a digit first comes at a position, its
// omission counts the draws from the start of the table.
TrendTable buildTrendTable(std::vector<TrendDraw> draws);

} // namespace velmora
