/*
 * Scores the record of a game other than the original, handing the original game to record_score's
 * own rules. scorePrediction reads the committed canonical text and the run-together draw. It
 * counts per position whether the selected number hit and how many numbers each level group held
 * and hit. compareWithChance sums those draw by draw against a chance distribution built from each
 * position's own probability.
 */
#include "record/game_record_score.h"

#include "protocol/recommendation_text.h"

#include <algorithm>

namespace velmora {

namespace {

using protocol::Game;

// The drawn numbers of `game` from their run-together text; nothing when it is not one.
std::optional<protocol::Numbers> drawnNumbers(Game game, std::string_view drawn) {
    protocol::Numbers numbers{};
    std::size_t at = 0;
    for (int position = 0; position < protocol::gamePositions; ++position) {
        if (at >= drawn.size() || drawn[at] < '0' || drawn[at] > '9') {
            return std::nullopt;
        }
        int number = drawn[at++] - '0';
        // Only the last position may take a second digit: whatever is left.
        if (position + 1 == protocol::gamePositions && at < drawn.size() && number != 0) {
            number = number * 10 + (drawn[at++] - '0');
        }
        if (!protocol::inRange(game, position, number)) {
            return std::nullopt;
        }
        numbers[static_cast<std::size_t>(position)] = number;
    }
    // Characters left after the last position make the whole draw unreadable.
    return at == drawn.size() ? std::optional(numbers) : std::nullopt;
}

} // namespace

double selectedChance(Game game, int position) {
    return 1.0 / protocol::numberCount(game, position);
}

ScoredPrediction scorePrediction(Game game, std::string_view text, std::string_view drawn) {
    if (game == Game::original) {
        return scorePrediction(text, drawn);
    }
    ScoredPrediction scored;
    // Starting from recordPositions spaces, a text or draw that does not read still yields a blank
    // row with zero hits.
    scored.selected.assign(recordPositions, ' ');
    const auto advice = protocol::readCanonicalRecommendationText(game, text);
    const auto numbers = drawnNumbers(game, drawn);
    if (!advice || !numbers) {
        return scored;
    }
    for (std::size_t p = 0; p < recordPositions; ++p) {
        const protocol::PositionAdvice& position = advice->positions[p];
        const int number = (*numbers)[p];
        scored.selectedNumbers[p] = position.selected;
        // One character holds only the last decimal digit, so 12 shows as '2'; selectedNumbers
        // keeps 12.
        scored.selected[p] = static_cast<char>('0' + position.selected % 10);
        scored.hits[p] = position.selected == number;
        scored.selectedHits += scored.hits[p] ? 1 : 0;
        const int count = protocol::numberCount(game, static_cast<int>(p));
        for (std::size_t level = 0; level < recordLevels; ++level) {
            // Each group is sorted and deduplicated on a copy, so a number listed twice counts
            // once. At a ten-number position, {3,3,7} adds 2 digits and 0.2 chance.
            std::vector<int> group = position.levels[level];
            std::sort(group.begin(), group.end());
            group.erase(std::unique(group.begin(), group.end()), group.end());
            scored.levelDigits[level] += static_cast<int>(group.size());
            // A group of k numbers adds k divided by that position's number count, so the same
            // size weighs less at a position with more numbers.
            scored.levelChanceSum[level] += static_cast<double>(group.size()) / count;
            scored.levelHits[level] +=
                std::binary_search(group.begin(), group.end(), number) ? 1 : 0;
        }
    }
    return scored;
}

ChanceComparison compareWithChance(const std::vector<std::optional<ScoredPrediction>>& predictions,
                                   Game game) {
    if (game == Game::original) {
        return compareWithChance(predictions);
    }
    ChanceComparison comparison;
    // Engaged so this game's level chances come from the summed per-group chances of the scored
    // draws.
    comparison.levelChanceSums.emplace();
    SuccessDistribution chance;
    for (const std::optional<ScoredPrediction>& scored : predictions) {
        // Every draw, revealed or not, adds each position's chance to the distribution and the
        // expected hits, so the band widens draw by draw. With six chances of 1/10 and a last of
        // 1/15, a draw expects about 0.667 hits.
        ++comparison.draws;
        for (int p = 0; p < recordPositions; ++p) {
            chance.add(selectedChance(game, p));
            comparison.expectedHits += selectedChance(game, p);
        }
        comparison.rangeAfterDraw.push_back(chance.range95());
        if (!scored) {
            ++comparison.unrevealed;
            continue;
        }
        // Only revealed predictions count here, so level figures cover scored draws while draws
        // counts them all.
        ++comparison.levelDraws;
        comparison.selectedHits += scored->selectedHits;
        for (std::size_t level = 0; level < recordLevels; ++level) {
            comparison.levelHits[level] += scored->levelHits[level];
            comparison.levelDigits[level] += scored->levelDigits[level];
            (*comparison.levelChanceSums)[level] += scored->levelChanceSum[level];
        }
    }
    // The band after the last draw is the band of the whole record; with no predictions the bounds
    // keep their defaults.
    if (!comparison.rangeAfterDraw.empty()) {
        comparison.bandLow = comparison.rangeAfterDraw.back().low;
        comparison.bandHigh = comparison.rangeAfterDraw.back().high;
    }
    return comparison;
}

} // namespace velmora
