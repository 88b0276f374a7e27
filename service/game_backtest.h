#pragma once
// The backtest of either game scored by its own chances: a front number (and every position of
// the original game) hits with probability 1/10, the current game's last number with 1/15, and
// a level of k numbers with k/10 or k/15.
#include "protocol/game.h"
#include "service/backtest.h"

#include <array>
#include <iosfwd>
#include <vector>

namespace velmora::service {

// Positions scored together: the front ones (all seven in the original game) and the last one
// of the current game.
struct PositionGroupScore {
    int positions = 0;    // predicted positions in all
    int selectedHits = 0; // selected number == drawn number
    std::array<int, 4> levelHits{};
    std::array<int, 4> levelNumbers{}; // numbers in the group's levels, summed over positions
    int rangeSize = 10;               // numbers a position runs over

    double selectedChance() const { return 1.0 / rangeSize; }
    double levelChance(int level) const;
};

struct GameBacktestScore {
    int draws = 0;
    PositionGroupScore front;
    PositionGroupScore last; // positions == 0 for the original game
};

GameBacktestScore scoreGameBacktest(protocol::Game game,
                                    const std::vector<BacktestPrediction>& predictions);

// The two-sided 99.9% range of the hits of `trials` tries with chance p (normal approximation).
std::array<double, 2> chanceRange999(int trials, double p);

void printGameBacktest(std::ostream& out, protocol::Game game,
                       const std::vector<BacktestPrediction>& predictions, int months);

} // namespace velmora::service
