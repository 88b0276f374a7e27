/*
 * Maps a bet's front-match count and whether its last number matched to a prize level and a fixed
 * amount, counts a ticket's bets by those two facts without visiting the bets, and sums the fixed
 * prizes of one bet over every draw. The summing step reuses the counter on a ticket that holds
 * every number at every position. Levels run 1 to 6, and the fixed table is indexed by level minus
 * one, with the floating levels 1 and 2 paying 0.
 */
#include "tickets/current_game_prizes.h"

namespace velmora::tickets {

namespace {

// The prize table, the only place it is written: the level by front matches, last matched or not.
constexpr std::array<int, frontPositions + 1> levelWithLast = {6, 6, 6, 5, 4, 3, 1};
// Indexed by the front-match count 0 to 6; a 0 entry means no prize, so 0 to 2 front matches
// without the last win nothing.
constexpr std::array<int, frontPositions + 1> levelWithoutLast = {0, 0, 0, 6, 5, 4, 2};
constexpr std::array<std::int64_t, 6> fixedYuanByLevel = {0, 0, 3000, 500, 30, 5};

} // namespace

std::optional<int> currentPrizeLevel(int front, bool lastMatched) {
    // `front` must lie in 0 to frontPositions, since the index is not checked.
    const int level = (lastMatched ? levelWithLast : levelWithoutLast)[static_cast<std::size_t>(front)];
    return level == 0 ? std::nullopt : std::optional<int>(level);
}

std::int64_t currentFixedPrizeYuan(int level) {
    // `level` must be 1 to 6, which is what currentPrizeLevel returns.
    return fixedYuanByLevel[static_cast<std::size_t>(level - 1)];
}

FrontAndLastCounts countFrontAndLast(const TicketNumbers& numbers, std::string_view drawn) {
    // byFront[k] is the coefficient of x^k, the number of bets with k front matches; it starts as
    // the constant 1.
    std::array<std::int64_t, frontPositions + 1> byFront{};
    byFront[0] = 1;
    for (std::size_t i = 0; i < frontPositions; ++i) {
        const bool hit = numbers[i].find(drawn[i]) != std::string::npos;
        const auto missing = static_cast<std::int64_t>(numbers[i].size()) - (hit ? 1 : 0);
        // Going down from k = i + 1 lets byFront[k - 1] still hold the previous position's value.
        // With "357" against a drawn 5, (2 + x) gives [2, 1]; a following "12" against a drawn 9
        // gives [4, 2].
        for (std::size_t k = i + 1; k > 0; --k) {
            byFront[k] = byFront[k] * missing + (hit ? byFront[k - 1] : 0);
        }
        byFront[0] *= missing;
    }
    const std::string& last = numbers[frontPositions];
    const bool lastHit = last.find(drawn[frontPositions]) != std::string::npos;
    const auto lastMissing = static_cast<std::int64_t>(last.size()) - (lastHit ? 1 : 0);
    FrontAndLastCounts counts;
    for (std::size_t k = 0; k <= frontPositions; ++k) {
        // A group holds each code once, so a hit on the last takes exactly one way.
        counts.lastMatched[k] = lastHit ? byFront[k] : 0;
        counts.lastMissed[k] = byFront[k] * lastMissing;
    }
    return counts;
}

std::int64_t currentFixedPrizeSumOverAllDraws() {
    // Seen from one bet, a draw matches a front position in one way and misses it in nine, and
    // the last in one way and fourteen.
    TicketNumbers all;
    for (std::size_t i = 0; i < frontPositions; ++i) {
        all[i] = "0123456789";
    }
    all[frontPositions] = "0123456789:;<=>";
    // Any drawn codes give the same counts, because each position hits once. Here the front is (9
    // + x)^6, so lastMatched[6] = 1, lastMissed[6] = 14 and lastMatched[0] = 531441.
    const FrontAndLastCounts counts = countFrontAndLast(all, "0000000");
    std::int64_t sum = 0;
    for (int front = 0; front <= frontPositions; ++front) {
        const auto k = static_cast<std::size_t>(front);
        for (const bool last : {true, false}) {
            const auto level = currentPrizeLevel(front, last);
            if (level) {
                sum += (last ? counts.lastMatched[k] : counts.lastMissed[k]) *
                       currentFixedPrizeYuan(*level);
            }
        }
    }
    // Divided by currentDrawsPerBet, this gives the expected fixed prize of one bet.
    return sum;
}

} // namespace velmora::tickets
