#pragma once
// The running hit rate of the selected numbers beside chance, drawn by the service as SVG: the
// rate after each drawn prediction, chance as a dashed line and the exact 95% range of what
// chance alone gives (binomial for the original game; for the current game, whose last
// position hits with 1/15, the convolution of its positions' chances), so a visitor reads the
// record without any script.
#include "service/record_model.h"

#include <string>

namespace velmora::service {

struct ChanceSummary {
    std::int64_t draws = 0;
    std::int64_t trials = 0; // positions scored: draws times positions
    std::int64_t hits = 0;
    double chance = 0.0;       // per position, averaged over the seven
    std::int64_t rangeLow = 0; // exact 95% range of the hits chance gives
    std::int64_t rangeHigh = 0;
};
ChanceSummary summarizeAgainstChance(const LibraryRecord& record);

// An <svg> element (role img, with a title and description) or an empty text when nothing is
// drawn yet.
std::string hitRateChart(const LibraryRecord& record);

} // namespace velmora::service
