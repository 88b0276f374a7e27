#pragma once
// The recommendation of either game by the one rule of recommendation.h: per position the
// numbers of its range ranked by recency-weighted frequency (ties: seen more recently, then the
// smaller number), the top one selected, the next ranks split into four levels
// (protocol::levelSizes), and the combined lines from each position's first or second number.
// For the original game it gives exactly what recommend() gives.
#include "protocol/game.h"
#include "protocol/recommendation_text.h"

#include <vector>

namespace velmora::service {

protocol::Advice recommendGame(protocol::Game game,
                               const std::vector<protocol::Numbers>& drawsNewestFirst);

} // namespace velmora::service
