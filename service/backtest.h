#pragma once
// The backtest: for every stored draw, the recommendation the service would have made from the
// draws before it only, and how those recommendations fared against chance.
#include "protocol/record_score.h"
#include "service/database.h"
#include "service/draws.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace velmora::service {

struct BacktestPrediction {
    std::string period;        // the draw predicted
    std::string basedOnPeriod; // the newest draw the library held
    std::string text;          // the recommendation text
    std::string digits;        // what was drawn
};

// `drawsOldestFirst`: the whole history of one game. Draw i is predicted from the library of
// `months` months that ends with draw i - 1, as the service serves it; the first draw has no
// prediction.
std::vector<BacktestPrediction> backtestPredictions(const std::vector<Draw>& drawsOldestFirst,
                                                    int months);
std::vector<Draw> allDrawsOldestFirst(Connection& connection, Game game = Game::original);

// The comparison with chance, as the backtest command prints it.
void printBacktest(std::ostream& out, const std::vector<BacktestPrediction>& predictions,
                   int months);

} // namespace velmora::service
