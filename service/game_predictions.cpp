/*
 * Finds the game's newest draw, predicts from the library ending with it, and fixes that
 * prediction for the period after it.
 */
#include "service/game_predictions.h"

#include "service/calendar.h"
#include "service/predictions.h"

namespace velmora::service {

std::string nextPeriodAfter(const Draw& newest) {
    // An unparsable date falls back to a default-constructed Date instead of failing.
    return nextPeriod(newest.period, parseDate(newest.date).value_or(Date{}));
}

std::optional<FixedPrediction> fixNextPrediction(Connection& connection, protocol::Game game,
                                                 int months) {
    const auto newest = latestDraw(connection, game);
    if (!newest) {
        return std::nullopt;
    }
    return fixGamePrediction(connection, game, nextPeriodAfter(*newest), months, newest->period,
                             predictFrom(connection, *newest, months));
}

} // namespace velmora::service
