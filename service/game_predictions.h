#pragma once
// The prediction each game serves next: for the period after the game's newest draw, from the
// library ending with that draw, fixed with its commitment the first time it is served.
#include "protocol/game.h"
#include "service/database.h"
#include "service/draws.h"
#include "service/prediction_commitments.h"

#include <optional>
#include <string>

namespace velmora::service {

// The period drawn after `newest` (its game's calendar is the same for both games).
std::string nextPeriodAfter(const Draw& newest);
// Nothing when the game has no draws.
std::optional<FixedPrediction> fixNextPrediction(Connection& connection, protocol::Game game,
                                                 int months);

} // namespace velmora::service
