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

// The recommendation text for the library of `months` months ending with `newest`, in its game:
// the original protocol's reply for the original game, the canonical text
// (protocol/recommendation_text.h) for the current one.
std::string predictFrom(Connection& connection, const Draw& newest, int months);
// The text of a library's draws, newest first, as predictFrom gives it.
std::string predictionText(Game game, const std::vector<Draw>& libraryNewestFirst);
// The first prediction stored for a period is the one kept.
void storePrediction(Connection& connection, const std::string& targetPeriod, int months,
                     const std::string& basedOnPeriod, const std::string& reply,
                     Game game = Game::original);
// The original game's prediction for `period` of the smallest library that has one.
std::optional<StoredPrediction> predictionFor(Connection& connection, const std::string& period);
// The original game's most recent predictions, one per period (the smallest library), newest
// period first.
std::vector<StoredPrediction> recentPredictions(Connection& connection, int count);

} // namespace velmora::service
