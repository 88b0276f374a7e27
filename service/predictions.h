#pragma once
// Predictions served for a coming period, kept so the last-result page can compare them with
// the draw once it is known.
#include "service/database.h"
#include "service/draws.h"

#include <optional>
#include <string>
#include <vector>

namespace velmora::service {

struct StoredPrediction {
    std::string targetPeriod;
    int months = 0;
    std::string basedOnPeriod;
    std::string reply;
};

// The recommendation reply for the library of `months` months ending with `newest`.
std::string predictFrom(Connection& connection, const Draw& newest, int months);
// The first prediction stored for a period is the one kept.
void storePrediction(Connection& connection, const std::string& targetPeriod, int months,
                     const std::string& basedOnPeriod, const std::string& reply);
// The prediction for `period` of the smallest library that has one.
std::optional<StoredPrediction> predictionFor(Connection& connection, const std::string& period);
// The most recent predictions, one per period (the smallest library), newest period first.
std::vector<StoredPrediction> recentPredictions(Connection& connection, int count);

} // namespace velmora::service
