#pragma once
// The service's small HTML pages. Each one says plainly that draws are independent and random
// and that recommendations are for entertainment.
#include "service/draws.h"
#include "service/predictions.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora::service {

std::string escapeHtml(std::string_view text);

std::string rebatePage();
// The previous period's prediction against its draw; hit digits in red bold.
std::string lastResultPage(const std::optional<Draw>& latest,
                           const std::optional<StoredPrediction>& prediction);
struct PredictionOutcome {
    StoredPrediction prediction;
    std::optional<Draw> draw; // empty while the period is not drawn yet
};
std::string predictionNewsPage(const std::vector<PredictionOutcome>& outcomes);
std::string statisticsPage(const std::string& pageName, std::int64_t visits);
std::string downloadPage(const std::string& latestVersion);

} // namespace velmora::service
