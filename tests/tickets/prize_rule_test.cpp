// The prize rule of the seven-digit game and the counting of a ticket's bets at each level.
#include "tickets/prize_table.h"
#include "tickets/ticket_account.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <string>

namespace velmora::tickets {
namespace {

struct BetCase {
    const char* name;
    const char* bet;
    const char* drawn;
    std::optional<int> level;
};

class PrizeRuleTest : public ::testing::TestWithParam<BetCase> {};

TEST_P(PrizeRuleTest, ABetWinsByItsLongestRunOfMatchingPositions) {
    const BetCase& c = GetParam();
    EXPECT_EQ(prizeLevelOfRun(longestMatchRun(c.bet, c.drawn)), c.level);
    // The same bet as a ticket of single digits counts one bet at that level, none elsewhere.
    TicketNumbers numbers;
    for (int i = 0; i < positionCount; ++i) {
        numbers[static_cast<std::size_t>(i)] = std::string(1, c.bet[i]);
    }
    const PrizeCounts counts = countPrizes(numbers, c.drawn);
    for (int level = 1; level <= prizeLevelCount; ++level) {
        EXPECT_EQ(counts.at(level), c.level == level ? 1 : 0) << "level " << level;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, PrizeRuleTest,
    ::testing::Values(BetCase{"AllSevenIsFirst", "1234567", "1234567", 1},
                      BetCase{"FirstFourIsFourth", "1234982", "1234567", 4},
                      BetCase{"FourScatteredButRunOfTwoIsSixth", "1284599", "1234567", 6},
                      BetCase{"FirstSixIsSecond", "1234560", "1234567", 2},
                      BetCase{"LastSixIsSecond", "0234567", "1234567", 2},
                      BetCase{"RunOfFiveAtTheStart", "1234599", "1234567", 3},
                      BetCase{"RunOfFiveAtTheEnd", "9934567", "1234567", 3},
                      BetCase{"RunOfThreeInTheMiddle", "9934599", "1234567", 5},
                      BetCase{"RunOfTwoAtTheEnd", "9999967", "1234567", 6},
                      BetCase{"RunOfTwoAtTheStart", "1299999", "1234567", 6},
                      BetCase{"EverywhereButTheMiddleIsRunOfThree", "1239567", "1234567", 5},
                      BetCase{"EverywhereButPositionThreeIsRunOfFour", "1204567", "1234567", 4},
                      BetCase{"EverywhereButPositionTwoIsRunOfFive", "1034567", "1234567", 3},
                      BetCase{"AlternatingMatchesWinNothing", "1939597", "1234567", std::nullopt},
                      BetCase{"SingleMatchWinsNothing", "9994999", "1234567", std::nullopt},
                      BetCase{"NoMatchWinsNothing", "0000000", "1234567", std::nullopt},
                      BetCase{"TwoRunsTheLongerCounts", "1290567", "1234567", 5}),
    [](const ::testing::TestParamInfo<BetCase>& info) { return info.param.name; });

// Every bet of the ticket, one at a time: what the counting must agree with.
PrizeCounts enumeratePrizes(const TicketNumbers& numbers, const std::string& drawn) {
    PrizeCounts counts;
    std::array<std::size_t, positionCount> choice{};
    std::string bet(positionCount, '0');
    while (true) {
        for (std::size_t i = 0; i < positionCount; ++i) {
            bet[i] = numbers[i][choice[i]];
        }
        if (const auto level = prizeLevelOfRun(longestMatchRun(bet, drawn))) {
            counts.bets[static_cast<std::size_t>(*level - 1)]++;
        }
        std::size_t i = 0;
        while (i < positionCount && ++choice[i] == numbers[i].size()) {
            choice[i++] = 0;
        }
        if (i == positionCount) {
            return counts;
        }
    }
}

TEST(PrizeCountingTest, AgreesWithEveryBetEnumeratedOnRandomTickets) {
    std::mt19937 random(20260613);
    std::uniform_int_distribution<int> digit(0, 9);
    std::uniform_int_distribution<int> groupSize(1, 4);
    for (int round = 0; round < 2000; ++round) {
        TicketNumbers numbers;
        std::string drawn;
        for (std::string& group : numbers) {
            std::string all = "0123456789";
            std::shuffle(all.begin(), all.end(), random);
            group = all.substr(0, static_cast<std::size_t>(groupSize(random)));
            std::sort(group.begin(), group.end());
            // Draws often hit the ticket, so every level comes up.
            drawn += digit(random) < 6 ? group[0] : static_cast<char>('0' + digit(random));
        }
        const PrizeCounts expected = enumeratePrizes(numbers, drawn);
        ASSERT_EQ(countPrizes(numbers, drawn), expected)
            << "ticket " << numbersText(numbers) << " against " << drawn;
        std::int64_t winning = 0;
        for (const std::int64_t n : expected.bets) {
            winning += n;
        }
        ASSERT_LE(winning, betCount(numbers));
    }
}

TEST(PrizeCountingTest, TenDigitsEverywhereIsCountedWithoutVisitingItsBets) {
    TicketNumbers numbers;
    numbers.fill("0123456789");
    // That no bet is visited is timed in bench/tickets (BM_CountTenDigitsEverywhere beside
    // BM_EnumerateTenDigitsEverywhere), where a slow build cannot make it fail by chance.
    const PrizeCounts counts = countPrizes(numbers, "1234567");
    // Every one of the 10^7 bets: exactly one matches all seven; the six-runs are the bets
    // that match positions 1-6 and miss 7 (9 ways) or miss 1 and match 2-7 (9 ways).
    EXPECT_EQ(betCount(numbers), 10'000'000);
    EXPECT_EQ(counts.at(1), 1);
    EXPECT_EQ(counts.at(2), 18);
    // Runs of five: positions 1-5 (pos 6 misses, 7 free), 3-7 (pos 2 misses, 1 free), 2-6
    // (1 and 7 miss): 9·10 + 10·9 + 9·9.
    EXPECT_EQ(counts.at(3), 261);
}

TEST(ChanceTest, ASingleBetsExpectedFixedReturnFollowsFromTheTable) {
    // Each of the 2^7 patterns of matched positions stands for 9^(misses) of the 10^7 draws.
    std::int64_t sum = 0;
    for (unsigned pattern = 0; pattern < (1u << positionCount); ++pattern) {
        int run = 0;
        int longest = 0;
        std::int64_t draws = 1;
        for (int i = 0; i < positionCount; ++i) {
            const bool match = (pattern >> i) & 1u;
            run = match ? run + 1 : 0;
            longest = std::max(longest, run);
            draws *= match ? 1 : 9;
        }
        if (const auto level = prizeLevelOfRun(longest)) {
            sum += draws * fixedPrizeYuan(*level);
        }
    }
    EXPECT_EQ(fixedPrizeSumOverAllDraws(), sum);
    // A little under half a yuan per 2-yuan bet.
    EXPECT_GT(sum, 4'000'000);
    EXPECT_LT(sum, 5'000'000);
    EXPECT_EQ(std::llround(std::stod(expectedFixedPerBetText()) * drawsPerBet), sum);
    EXPECT_EQ(expectedFixedFen(drawsPerBet), sum * 100);
    EXPECT_EQ(expectedFixedFen(0), 0);
}

} // namespace
} // namespace velmora::tickets
