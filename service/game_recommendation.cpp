/*
 * Ranks each position's numbers by recency-weighted frequency and turns the rankings into advice.
 * rankPosition scores one position over the draws. recommendGame takes the top number as the
 * selected one and fills the levels with the following ranks in order. combine builds lines from
 * the first or second number of each position and keeps the best-scoring ones.
 */
#include "service/game_recommendation.h"

#include "service/recommendation.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace velmora::service {

namespace {
using protocol::Game;
using protocol::Numbers;

struct Ranking {
    std::vector<int> numbersByRank; // best first
    std::vector<double> scoreOf;    // weighted frequency of each number
};

// Walks the draws newest first; the draw at age a weighs decayPerDraw to the power a, so the
// newest draw counts 1.0.
Ranking rankPosition(Game game, const std::vector<Numbers>& draws, int position) {
    const auto count = static_cast<std::size_t>(protocol::numberCount(game, position));
    Ranking ranking{std::vector<int>(count), std::vector<double>(count, 0.0)};
    std::vector<std::size_t> lastSeenAge(count, std::numeric_limits<std::size_t>::max());
    double weight = 1.0;
    for (std::size_t age = 0; age < draws.size(); ++age, weight *= decayPerDraw) {
        const int number = draws[age][static_cast<std::size_t>(position)];
        // Numbers outside the position's range add nothing. A number never seen keeps score 0 and
        // the largest age, so among equal scores it sorts after numbers that were seen.
        if (!protocol::inRange(game, position, number)) {
            continue;
        }
        const auto index = static_cast<std::size_t>(number);
        ranking.scoreOf[index] += weight;
        lastSeenAge[index] = std::min(lastSeenAge[index], age);
    }
    std::iota(ranking.numbersByRank.begin(), ranking.numbersByRank.end(), 0);
    std::stable_sort(ranking.numbersByRank.begin(), ranking.numbersByRank.end(),
                     [&](int a, int b) {
                         const auto ua = static_cast<std::size_t>(a);
                         const auto ub = static_cast<std::size_t>(b);
                         // Higher score comes first, then the more recently seen number, then the
                         // smaller number, so the order is fully determined.
                         if (ranking.scoreOf[ua] != ranking.scoreOf[ub]) {
                             return ranking.scoreOf[ua] > ranking.scoreOf[ub];
                         }
                         if (lastSeenAge[ua] != lastSeenAge[ub]) {
                             return lastSeenAge[ua] < lastSeenAge[ub];
                         }
                         return a < b;
                     });
    return ranking;
}

std::vector<Numbers> combine(const std::vector<Ranking>& positions) {
    struct Candidate {
        double score;
        Numbers numbers;
    };
    std::vector<Candidate> candidates;
    // Bit p of the mask picks rank 0 or rank 1 at position p; for example, mask 0b101 takes the
    // second-ranked number at positions 0 and 2.
    for (unsigned mask = 0; mask < (1u << protocol::gamePositions); ++mask) {
        Candidate candidate{0.0, {}};
        for (std::size_t position = 0; position < positions.size(); ++position) {
            const auto& ranking = positions[position];
            const int number = ranking.numbersByRank[(mask >> position) & 1u];
            candidate.score += ranking.scoreOf[static_cast<std::size_t>(number)];
            candidate.numbers[position] = number;
        }
        candidates.push_back(candidate);
    }
    // Equal scores fall back to comparing the numbers, so the same input always gives the same
    // chosen lines.
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return a.score != b.score ? a.score > b.score : a.numbers < b.numbers;
    });
    std::vector<Numbers> best;
    for (int i = 0; i < combinedCount; ++i) {
        best.push_back(candidates[static_cast<std::size_t>(i)].numbers);
    }
    return best;
}
} // namespace

protocol::Advice recommendGame(Game game, const std::vector<Numbers>& drawsNewestFirst) {
    std::vector<Ranking> rankings;
    protocol::Advice advice;
    for (int position = 0; position < protocol::gamePositions; ++position) {
        rankings.push_back(rankPosition(game, drawsNewestFirst, position));
        const auto& ranked = rankings.back().numbersByRank;
        auto& target = advice.positions[static_cast<std::size_t>(position)];
        std::size_t rank = 0;
        // rank runs on from the selected number into the levels, so no number appears twice within
        // one position.
        target.selected = ranked[rank++];
        const auto sizes = protocol::levelSizes(game, position);
        for (std::size_t level = 0; level < sizes.size(); ++level) {
            for (int k = 0; k < sizes[level]; ++k) {
                target.levels[level].push_back(ranked[rank++]);
            }
        }
    }
    advice.combined = combine(rankings);
    return advice;
}

} // namespace velmora::service
