/*
 * Ranks the digits of each of the seven positions over a library of draws and renders or parses
 * the reply text. rankPosition scores each digit by recency-weighted counts and orders the ten
 * digits, recommend runs it per position over the usable draws, and combine picks the best
 * seven-digit combinations from each position's top two digits. recommendationReply writes the
 * rankings and combinations as text, and readRecommendationReply splits such text back into cells.
 */
#include "service/recommendation.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace velmora::service {

namespace {
PositionRanking rankPosition(const std::vector<std::string>& draws, int position) {
    PositionRanking ranking;
    // Unseen digits keep the maximum age, so they lose every recency tie.
    std::array<std::size_t, 10> lastSeenAge;
    lastSeenAge.fill(std::numeric_limits<std::size_t>::max());
    double weight = 1.0;
    // The weight decays at each draw, even one skipped for a non-digit character, so age is always
    // the draw's index.
    for (std::size_t age = 0; age < draws.size(); ++age, weight *= decayPerDraw) {
        const char c = draws[age][static_cast<std::size_t>(position)];
        if (c < '0' || c > '9') {
            continue;
        }
        const auto digit = static_cast<std::size_t>(c - '0');
        // Example: "3", "5", "3" at this position, newest first, score 3 as 1 + 0.9025 = 1.9025
        // and 5 as 0.95, ranking 3, 5, then the unseen 0, 1, 2, 4, 6, 7, 8, 9.
        ranking.scoreOfDigit[digit] += weight;
        lastSeenAge[digit] = std::min(lastSeenAge[digit], age);
    }
    std::iota(ranking.digitsByRank.begin(), ranking.digitsByRank.end(), 0);
    std::stable_sort(ranking.digitsByRank.begin(), ranking.digitsByRank.end(), [&](int a, int b) {
        const auto ua = static_cast<std::size_t>(a);
        const auto ub = static_cast<std::size_t>(b);
        if (ranking.scoreOfDigit[ua] != ranking.scoreOfDigit[ub]) {
            return ranking.scoreOfDigit[ua] > ranking.scoreOfDigit[ub];
        }
        if (lastSeenAge[ua] != lastSeenAge[ub]) {
            return lastSeenAge[ua] < lastSeenAge[ub];
        }
        return a < b;
    });
    return ranking;
}

// The best combinations when each position takes its first or second ranked digit.
std::vector<std::string> combine(const std::array<PositionRanking, positionCount>& positions) {
    struct Candidate {
        double score;
        std::string digits;
    };
    std::vector<Candidate> candidates;
    // Bit p of mask picks rank 0 or rank 1 at position p, giving 2^7 = 128 candidates; mask 0
    // takes every top digit and so has the highest score.
    for (unsigned mask = 0; mask < (1u << positionCount); ++mask) {
        Candidate candidate{0.0, std::string()};
        for (int position = 0; position < positionCount; ++position) {
            const auto& ranking = positions[static_cast<std::size_t>(position)];
            const int digit = ranking.digitsByRank[(mask >> position) & 1u];
            candidate.score += ranking.scoreOfDigit[static_cast<std::size_t>(digit)];
            candidate.digits += static_cast<char>('0' + digit);
        }
        candidates.push_back(std::move(candidate));
    }
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        // Equal scores go to the smaller digit string; with an empty library every score is zero
        // and the first four are "0000000", "0000001", "0000010", "0000011".
        return a.score != b.score ? a.score > b.score : a.digits < b.digits;
    });
    std::vector<std::string> best;
    for (int i = 0; i < combinedCount; ++i) {
        best.push_back(candidates[static_cast<std::size_t>(i)].digits);
    }
    return best;
}

std::vector<std::string> splitAt(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    // Using <= keeps a trailing empty piece: "a|" gives "a" and "", and "" gives one empty piece.
    while (start <= text.size()) {
        const auto end = text.find(separator, start);
        pieces.push_back(text.substr(start, end - start));
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return pieces;
}
} // namespace

Recommendation recommend(const std::vector<std::string>& digitsNewestFirst) {
    std::vector<std::string> usable;
    std::copy_if(digitsNewestFirst.begin(), digitsNewestFirst.end(), std::back_inserter(usable),
                 [](const std::string& digits) { return digits.size() >= positionCount; });
    Recommendation recommendation;
    for (int position = 0; position < positionCount; ++position) {
        recommendation.positions[static_cast<std::size_t>(position)] =
            rankPosition(usable, position);
    }
    recommendation.combined = combine(recommendation.positions);
    return recommendation;
}

std::string recommendationReply(const Recommendation& recommendation) {
    std::string reply;
    for (const auto& ranking : recommendation.positions) {
        std::size_t rank = 0;
        // The ten ranks are used up exactly: one selected digit plus level sizes 2 + 2 + 2 + 3.
        reply += static_cast<char>('0' + ranking.digitsByRank[rank++]);
        for (const int size : levelSizes) {
            reply += '*';
            for (int k = 0; k < size; ++k) {
                if (k > 0) {
                    reply += ' ';
                }
                reply += static_cast<char>('0' + ranking.digitsByRank[rank++]);
            }
        }
        // Each position record ends with "|", so the seventh one separates the positions from the
        // combinations.
        reply += '|';
    }
    for (std::size_t i = 0; i < recommendation.combined.size(); ++i) {
        if (i > 0) {
            reply += '&';
        }
        reply += recommendation.combined[i];
    }
    return reply;
}

PredictionCells readRecommendationReply(const std::string& reply) {
    PredictionCells prediction;
    std::size_t position = 0;
    // Records with at least two "*" fields fill positions in order, up to seven; at most five
    // fields are kept.
    for (const auto& record : splitAt(reply, '|')) {
        const auto fields = splitAt(record, '*');
        if (fields.size() >= 2 && position < positionCount) {
            for (std::size_t k = 0; k < fields.size() && k < 5; ++k) {
                prediction.cells[position][k] = fields[k];
            }
            ++position;
        } else if (fields.size() == 1 && record.find('&') != std::string::npos) {
            prediction.combined = splitAt(record, '&');
        }
    }
    return prediction;
}

} // namespace velmora::service
