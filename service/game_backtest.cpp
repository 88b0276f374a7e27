/*
 * Scores one game's backtest predictions against the draws they predicted and prints the totals.
 * scoreGameBacktest parses each prediction's recommendation text and drawn digits and skips the
 * pair when either fails to parse. It hands every position to score, which tallies into front, or
 * into last for the current game's final position. printGameBacktest prints each group's hit rates
 * beside the rates chance would give.
 */
#include "service/game_backtest.h"

#include "protocol/recommendation_text.h"
#include "service/backtest_figures.h"
#include "service/draw_numbers.h"

#include <cmath>
#include <cstdio>
#include <ostream>

namespace velmora::service {

namespace {
using protocol::Game;

constexpr double z999 = 3.2905; // two-sided 99.9% of the normal distribution

// A level counts at most one hit per position, because the loop stops at the first match even when
// a number is listed twice.
void score(PositionGroupScore& group, const protocol::PositionAdvice& advice, int drawn) {
    ++group.positions;
    group.selectedHits += advice.selected == drawn ? 1 : 0;
    for (std::size_t level = 0; level < advice.levels.size(); ++level) {
        const auto& numbers = advice.levels[level];
        group.levelNumbers[level] += static_cast<int>(numbers.size());
        for (const int number : numbers) {
            if (number == drawn) {
                ++group.levelHits[level];
                break;
            }
        }
    }
}

void printGroup(std::ostream& out, const char* name, const PositionGroupScore& group) {
    if (group.positions == 0) {
        return;
    }
    const auto range = chanceRange999(group.positions, group.selectedChance());
    out << name << " selected numbers: " << group.selectedHits << " hits of " << group.positions
        << " positions, rate " << fixedDecimals(group.selectedHits / double(group.positions), 4)
        << "; chance " << fixedDecimals(group.selectedChance(), 4) << " (1/" << group.rangeSize
        << "), 99.9% range " << fixedDecimals(range[0], 1) << " to " << fixedDecimals(range[1], 1)
        << " hits\n";
    static constexpr const char* levelNames[] = {"one", "two", "three", "four"};
    for (int level = 0; level < 4; ++level) {
        out << name << " level " << levelNames[level] << ": "
            << group.levelHits[static_cast<std::size_t>(level)] << " hits, rate "
            << percentText(group.levelHits[static_cast<std::size_t>(level)] /
                           double(group.positions))
            << "; chance " << percentText(group.levelChance(level)) << "\n";
    }
}
} // namespace

double PositionGroupScore::levelChance(int level) const {
    // A level's chance is the average share of the range it lists per position: 40 numbers over 20
    // positions with a range of 10 gives 40 / (20 × 10) = 0.2.
    return positions == 0
               ? 0.0
               : levelNumbers[static_cast<std::size_t>(level)] / (double(positions) * rangeSize);
}

std::array<double, 2> chanceRange999(int trials, double p) {
    const double mean = trials * p;
    // Mean plus or minus z999 binomial standard deviations: 100 trials at p = 0.1 give 10 ± 3.2905
    // × 3, about 0.1 to 19.9 hits.
    const double spread = z999 * std::sqrt(trials * p * (1.0 - p));
    return {mean - spread, mean + spread};
}

GameBacktestScore scoreGameBacktest(Game game, const std::vector<BacktestPrediction>& predictions) {
    GameBacktestScore result;
    // The last group's range is the final position's number count for the game.
    result.last.rangeSize = protocol::numberCount(game, protocol::gamePositions - 1);
    for (const BacktestPrediction& prediction : predictions) {
        const auto advice = protocol::readCanonicalRecommendationText(game, prediction.text);
        const auto drawn = storedNumbers(game, prediction.digits);
        if (!advice || !drawn) {
            continue;
        }
        ++result.draws;
        for (int position = 0; position < protocol::gamePositions; ++position) {
            // In the original game every position, the seventh too, goes to front, so last stays
            // empty and printGroup skips it.
            const bool last = game == Game::current && position == protocol::gamePositions - 1;
            score(last ? result.last : result.front,
                  advice->positions[static_cast<std::size_t>(position)],
                  (*drawn)[static_cast<std::size_t>(position)]);
        }
    }
    return result;
}

void printGameBacktest(std::ostream& out, Game game,
                       const std::vector<BacktestPrediction>& predictions, int months) {
    const GameBacktestScore result = scoreGameBacktest(game, predictions);
    out << "backtest of the " << protocol::gameName(game) << " game's " << months
        << "-month library over " << result.draws << " draws";
    // The period span comes from the first and last predictions as given, skipped ones included,
    // while the draw count covers only pairs that parsed.
    if (!predictions.empty()) {
        out << " (" << predictions.front().period << " to " << predictions.back().period << ")";
    }
    out << ", each predicted from the draws before it only\n";
    printGroup(out, game == Game::current ? "front" : "all", result.front);
    printGroup(out, "last", result.last);
}

} // namespace velmora::service
