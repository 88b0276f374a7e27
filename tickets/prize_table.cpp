#include "tickets/prize_table.h"

#include "tickets/current_game_prizes.h"

#include <algorithm>

namespace velmora::tickets {

namespace {

constexpr int levelOfLongestRun7 = 1;
constexpr std::array<std::int64_t, prizeLevelCount> fixedYuanByLevel = {0, 0, 1800, 300, 20, 5};

// How a position can be played against the draw: `matching` ways (0 or 1) to take the drawn
// digit, `missing` ways to take another one.
struct PositionWays {
    std::int64_t matching = 0;
    std::int64_t missing = 0;
};
using TicketWays = std::array<PositionWays, positionCount>;

// The bets whose every run of matching positions is at most `limit` long: one pass over the
// positions, carrying how many bets end in a run of each length.
std::int64_t betsWithRunsAtMost(int limit, const TicketWays& ways) {
    std::array<std::int64_t, positionCount + 1> endingInRun{};
    endingInRun[0] = 1;
    for (int i = 0; i < positionCount; ++i) {
        const int longest = std::min(i, limit);
        std::int64_t all = 0;
        for (int run = 0; run <= longest; ++run) {
            all += endingInRun[run];
        }
        for (int run = std::min(i + 1, limit); run >= 1; --run) {
            endingInRun[run] = endingInRun[run - 1] * ways[i].matching;
        }
        endingInRun[0] = all * ways[i].missing;
    }
    std::int64_t bets = 0;
    for (int run = 0; run <= limit; ++run) {
        bets += endingInRun[run];
    }
    return bets;
}

// A bet's level follows from its longest run: the bets at run r are those with runs at most r
// less those with runs at most r - 1.
PrizeCounts countsByLevel(const TicketWays& ways) {
    PrizeCounts counts;
    std::int64_t shorter = betsWithRunsAtMost(1, ways);
    for (int run = 2; run <= positionCount; ++run) {
        const std::int64_t atMost = betsWithRunsAtMost(run, ways);
        counts.bets[static_cast<std::size_t>(*prizeLevelOfRun(run) - 1)] = atMost - shorter;
        shorter = atMost;
    }
    return counts;
}

} // namespace

int longestMatchRun(std::string_view bet, std::string_view drawn) {
    int longest = 0;
    int run = 0;
    for (int i = 0; i < positionCount; ++i) {
        run = bet[static_cast<std::size_t>(i)] == drawn[static_cast<std::size_t>(i)] ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

std::optional<int> prizeLevelOfRun(int run) {
    if (run < 2) {
        return std::nullopt;
    }
    return levelOfLongestRun7 + positionCount - run;
}

std::int64_t fixedPrizeYuan(int level) {
    return fixedYuanByLevel[static_cast<std::size_t>(level - 1)];
}

bool PrizeCounts::won() const {
    return std::any_of(bets.begin(), bets.end(), [](std::int64_t n) { return n > 0; });
}

std::int64_t PrizeCounts::fixedYuan() const {
    std::int64_t yuan = 0;
    for (int level = lastFloatingLevel + 1; level <= prizeLevelCount; ++level) {
        yuan += at(level) * fixedPrizeYuan(game, level);
    }
    return yuan;
}

PrizeCounts countPrizes(const TicketNumbers& numbers, std::string_view drawn) {
    TicketWays ways;
    bool neighboursMatch = false;
    for (int i = 0; i < positionCount; ++i) {
        const std::string& digits = numbers[static_cast<std::size_t>(i)];
        const bool hit = digits.find(drawn[static_cast<std::size_t>(i)]) != std::string::npos;
        const auto picked = static_cast<std::int64_t>(digits.size());
        ways[i] = {hit ? 1 : 0, hit ? picked - 1 : picked};
        neighboursMatch = neighboursMatch || (hit && i > 0 && ways[i - 1].matching == 1);
    }
    // Without two neighbouring positions that can match, no bet reaches a run of two; most
    // tickets end here.
    return neighboursMatch ? countsByLevel(ways) : PrizeCounts{};
}

std::int64_t fixedPrizeYuan(protocol::Game game, int level) {
    return game == protocol::Game::current ? currentFixedPrizeYuan(level) : fixedPrizeYuan(level);
}

PrizeCounts countPrizes(protocol::Game game, const TicketNumbers& numbers, std::string_view drawn) {
    if (game == protocol::Game::original) {
        return countPrizes(numbers, drawn);
    }
    const FrontAndLastCounts split = countFrontAndLast(numbers, drawn);
    PrizeCounts counts;
    counts.game = game;
    for (int front = 0; front <= frontPositions; ++front) {
        const auto k = static_cast<std::size_t>(front);
        if (const auto level = currentPrizeLevel(front, true)) {
            counts.bets[static_cast<std::size_t>(*level - 1)] += split.lastMatched[k];
        }
        if (const auto level = currentPrizeLevel(front, false)) {
            counts.bets[static_cast<std::size_t>(*level - 1)] += split.lastMissed[k];
        }
    }
    return counts;
}

bool isCheckableDraw(protocol::Game game, std::string_view codes) {
    if (codes.size() != positionCount) {
        return false;
    }
    for (int i = 0; i < positionCount; ++i) {
        if (!protocol::inRange(game, i, codes[static_cast<std::size_t>(i)] - '0')) {
            return false;
        }
    }
    return true;
}

std::int64_t drawsPerBetOf(protocol::Game game) {
    return game == protocol::Game::current ? currentDrawsPerBet : drawsPerBet;
}

std::int64_t fixedPrizeSumOverAllDraws(protocol::Game game) {
    return game == protocol::Game::current ? currentFixedPrizeSumOverAllDraws()
                                           : fixedPrizeSumOverAllDraws();
}

bool isCheckableDraw(std::string_view digits) {
    return digits.size() == positionCount &&
           std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::int64_t fixedPrizeSumOverAllDraws() {
    // Seen from one bet, each draw matches a position in one way and misses it in nine.
    TicketWays ways;
    ways.fill({1, 9});
    return countsByLevel(ways).fixedYuan();
}

} // namespace velmora::tickets
