/*
 * Replays a game's history to see how the recommendations would have fared. allDrawsOldestFirst
 * reads every draw of one game in date order. backtestPredictions walks that list and, for each
 * draw, builds the library the service would have held and the recommendation made from it.
 * printBacktest scores each recommendation against what was drawn and prints the totals beside the
 * chance figures and their 95% ranges. The walk relies on the list being oldest first, as the
 * query orders it.
 */
#include "service/backtest.h"

#include "service/backtest_figures.h"
#include "service/calendar.h"
#include "service/predictions.h"

#include <cstdio>
#include <optional>
#include <ostream>

namespace velmora::service {

namespace {
constexpr const char* levelNames[] = {"level one", "level two", "level three", "level four"};
} // namespace

std::vector<BacktestPrediction> backtestPredictions(const std::vector<Draw>& drawsOldestFirst,
                                                    int months) {
    std::vector<BacktestPrediction> predictions;
    // Starts at 1 because draw 0 has nothing before it; with 3 draws, only draws 1 and 2 get a
    // prediction.
    for (std::size_t target = 1; target < drawsOldestFirst.size(); ++target) {
        const Draw& newest = drawsOldestFirst[target - 1];
        // The library: the draws after the same day `months` months earlier, up to `newest`.
        const std::string start =
            formatDate(monthsBefore(parseDate(newest.date).value_or(Date{}), months));
        std::vector<Draw> library;
        // Walks back from target - 1 and stops at the first draw not after the start day, so the
        // library holds the newest draw first and only draws before the target.
        for (std::size_t i = target; i-- > 0 && drawsOldestFirst[i].date > start;) {
            library.push_back(drawsOldestFirst[i]);
        }
        predictions.push_back({drawsOldestFirst[target].period, newest.period,
                               predictionText(newest.game, library),
                               drawsOldestFirst[target].digits});
    }
    return predictions;
}

std::vector<Draw> allDrawsOldestFirst(Connection& connection, Game game) {
    auto query = connection.prepare("SELECT period, draw_date, digits, note FROM draws "
                                    "WHERE game = ?1 ORDER BY draw_date, period");
    query.bind(1, protocol::gameName(game));
    std::vector<Draw> draws;
    while (query.step()) {
        draws.push_back({query.text(0), query.text(1), query.text(2), query.text(3), game});
    }
    return draws;
}

void printBacktest(std::ostream& out, const std::vector<BacktestPrediction>& predictions,
                   int months) {
    std::vector<std::optional<ScoredPrediction>> scored;
    scored.reserve(predictions.size());
    for (const BacktestPrediction& prediction : predictions) {
        scored.push_back(scorePrediction(prediction.text, prediction.digits));
    }
    const ChanceComparison comparison = compareWithChance(scored);
    out << "backtest of the " << months << "-month library over " << comparison.draws << " draws";
    if (!predictions.empty()) {
        out << " (" << predictions.front().period << " to " << predictions.back().period << ")";
    }
    out << ", each predicted from the draws before it only\n";
    // With no scored draws there is nothing to divide by, so only the heading is printed.
    if (comparison.draws == 0) {
        return;
    }
    // Each draw scores recordPositions positions, so this is the denominator of every level's rate
    // and of its range.
    const int positions = comparison.draws * recordPositions;
    out << "selected digits: " << comparison.selectedHits << " hits of " << positions
        << " positions, " << fixedDecimals(comparison.hitsPerDraw(), 3) << " per draw; chance "
        << fixedDecimals(comparison.expectedHits / comparison.draws, 3) << " per draw, 95% range "
        << comparison.bandLow << " to " << comparison.bandHigh << " hits\n";
    for (int level = 0; level < recordLevels; ++level) {
        const double chance = comparison.levelChance(level);
        const ChanceRange band = chanceRange95(positions, chance);
        out << levelNames[level] << ": " << comparison.levelHits[static_cast<std::size_t>(level)]
            << " hits, rate " << percentText(comparison.levelRate(level)) << "; chance "
            << percentText(chance) << ", 95% range " << percentText(double(band.low) / positions)
            << " to " << percentText(double(band.high) / positions) << "\n";
    }
}

} // namespace velmora::service
