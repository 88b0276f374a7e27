#pragma once
// The record scored by its game. The original game's rules are record_score.h's; in the current
// game the last position runs over fifteen numbers, so its selected number hits with 1/15 and a
// group of k numbers with k/15 while the front ones keep 1/10 and k/10: the range of chance is
// the exact distribution of a sum of trials with these different chances.
#include "protocol/game.h"
#include "protocol/record_score.h"

#include <optional>
#include <string_view>
#include <vector>

namespace velmora {

// `text`: the committed canonical recommendation text of `game` (protocol/recommendation_text.h);
// `drawn`: the draw's numbers run together, the current game's last taking two digits where it
// has them ("12345612"). `selected` keeps one character a position (the last digit of a
// two-digit number); `selectedNumbers` holds the numbers whole.
ScoredPrediction scorePrediction(protocol::Game game, std::string_view text,
                                 std::string_view drawn);

// The chance of a selected number at `position`: 1/10, or 1/15 for the current game's last.
double selectedChance(protocol::Game game, int position);

ChanceComparison compareWithChance(const std::vector<std::optional<ScoredPrediction>>& predictions,
                                   protocol::Game game);

} // namespace velmora
