/*
 * Scores a recommendation text against its draw and sums a run of scores against chance.
 * scorePrediction parses the text with parseRecommendationReply. For each of up to seven positions
 * that have a drawn digit, it checks the first character of the selected field and, for each
 * level, counts the group's distinct digits and whether the drawn digit is among them.
 * compareWithChance walks the scores oldest first and adds seven 1/10 trials per draw to a
 * SuccessDistribution. Unrevealed draws count toward the chance range and the draw total but add
 * no hits and stay out of the level totals. levelRate and levelChance turn those totals into rates
 * per compared position.
 */
#include "protocol/record_score.h"

#include "protocol/recommendation_reply.h"

#include <algorithm>

namespace velmora {

namespace {
// The distinct digits of a level cell such as "3 8".
std::array<bool, 10> digitsOf(std::string_view cell) {
    // Repeated digits count once and spaces are ignored: "3 8 3" marks two digits.
    std::array<bool, 10> present{};
    for (const char c : cell) {
        if (c >= '0' && c <= '9') {
            present[static_cast<std::size_t>(c - '0')] = true;
        }
    }
    return present;
}
} // namespace

ScoredPrediction scorePrediction(std::string_view text, std::string_view drawn) {
    const RecommendationReply reply = parseRecommendationReply(text);
    ScoredPrediction scored;
    // Starts as seven spaces, so a position with no selected digit, or with no usable drawn digit,
    // stays blank.
    scored.selected.assign(recordPositions, ' ');
    const std::size_t positions =
        std::min<std::size_t>(reply.positions.size(), static_cast<std::size_t>(recordPositions));
    for (std::size_t p = 0; p < positions; ++p) {
        const TextList& fields = reply.positions[p];
        // A position whose drawn digit is missing or not a digit adds nothing, neither to the hits
        // nor to the level digit counts.
        if (p >= drawn.size() || drawn[p] < '0' || drawn[p] > '9') {
            continue;
        }
        const char digit = drawn[p];
        if (!fields[0].empty()) {
            // Only the first character of the selected field is compared with the drawn digit.
            scored.selected[p] = fields[0][0];
            scored.hits[p] = fields[0][0] == digit;
            scored.selectedHits += scored.hits[p] ? 1 : 0;
        }
        // Up to four levels, fewer when the record has fewer fields after the selected one.
        for (std::size_t level = 0; level < recordLevels && level + 1 < fields.size(); ++level) {
            const auto present = digitsOf(fields[level + 1]);
            scored.levelDigits[level] +=
                static_cast<int>(std::count(present.begin(), present.end(), true));
            scored.levelHits[level] += present[static_cast<std::size_t>(digit - '0')] ? 1 : 0;
        }
    }
    return scored;
}

// Hits per compared position. Example: 3 revealed draws with 5 level hits give 5 / 21.
double ChanceComparison::levelRate(int level) const {
    return levelDraws > 0 ? levelHits[static_cast<std::size_t>(level)] /
                                double(levelDraws * recordPositions)
                          : 0.0;
}

// Without per-level chance sums, this is the mean group size over 10. Example: groups of two
// digits at every position for 3 draws give levelDigits 42 and 42 / 210 = 0.2.
double ChanceComparison::levelChance(int level) const {
    if (levelChanceSums && levelDraws > 0) {
        return (*levelChanceSums)[static_cast<std::size_t>(level)] / (levelDraws * recordPositions);
    }
    // A group of k digits hits with chance k / 10.
    return levelDraws > 0 ? levelDigits[static_cast<std::size_t>(level)] /
                                (10.0 * levelDraws * recordPositions)
                          : 0.0;
}

ChanceComparison compareWithChance(const std::vector<std::optional<ScoredPrediction>>& predictions) {
    ChanceComparison comparison;
    SuccessDistribution chance;
    for (const std::optional<ScoredPrediction>& scored : predictions) {
        ++comparison.draws;
        for (int p = 0; p < recordPositions; ++p) {
            // Added before the reveal check, so an unrevealed draw widens the chance range like
            // any other draw.
            chance.add(selectedHitChance);
        }
        comparison.rangeAfterDraw.push_back(chance.range95());
        if (!scored) {
            ++comparison.unrevealed;
            continue;
        }
        ++comparison.levelDraws;
        comparison.selectedHits += scored->selectedHits;
        for (std::size_t level = 0; level < recordLevels; ++level) {
            comparison.levelHits[level] += scored->levelHits[level];
            comparison.levelDigits[level] += scored->levelDigits[level];
        }
    }
    // Counts every compared draw, unrevealed ones included, at 0.7 per draw.
    comparison.expectedHits = comparison.draws * recordPositions * selectedHitChance;
    // With no draws, the band stays 0 to 0.
    if (!comparison.rangeAfterDraw.empty()) {
        comparison.bandLow = comparison.rangeAfterDraw.back().low;
        comparison.bandHigh = comparison.rangeAfterDraw.back().high;
    }
    return comparison;
}

} // namespace velmora
