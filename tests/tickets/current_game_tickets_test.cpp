// Tickets of the current game: its prize rule, checked against brute force over every draw, its
// entry and CSV forms, and its draws kept apart from the original game's.
#include "tickets/current_game_prizes.h"
#include "tickets/game_numbers.h"
#include "tickets/prize_table.h"
#include "tickets/ticket_account.h"
#include "tickets/ticket_check.h"
#include "tickets/ticket_csv.h"
#include "tickets/ticket_entry.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace velmora::tickets {
namespace {

using protocol::Game;

// The rule as the published table states it, written apart from the table the program keeps.
std::optional<int> levelByTheRules(int front, bool last) {
    // front counts matches among the first six positions, wherever they fall; last says whether
    // the seventh matched. Five without the last and four with it both give level 4.
    if (front == 6) {
        return last ? 1 : 2;
    }
    if (front == 5) {
        return last ? 3 : 4;
    }
    if (front == 4) {
        return last ? 4 : 5;
    }
    if (front == 3) {
        return last ? 5 : 6;
    }
    // Two or fewer front matches win only through the last: level 6 with it, nothing without.
    return last ? std::optional<int>(6) : std::nullopt;
}

// Builds a one-bet ticket: each character of codes becomes that position's whole group, so
// "123456>" gives the groups "1" to ">"; codes needs at least as many characters as there are
// positions.
TicketNumbers single(const std::string& codes) {
    TicketNumbers numbers;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        numbers[i] = std::string(1, codes[i]);
    }
    return numbers;
}

// One bet against one draw, with the single level it must win (or none) and the fixed amount that
// level pays.
struct CurrentBetCase {
    const char* name;
    const char* bet;   // seven codes
    const char* drawn; // seven codes
    std::optional<int> level;
    std::int64_t fixedYuan;
};

class CurrentPrizeRuleTest : public ::testing::TestWithParam<CurrentBetCase> {};

TEST_P(CurrentPrizeRuleTest, ABetWinsByFrontMatchesAnywhereAndTheLast) {
    const CurrentBetCase& c = GetParam();
    const PrizeCounts counts = countPrizes(Game::current, single(c.bet), c.drawn);
    // A single bet lands on at most one level, so every other level must count zero.
    for (int level = 1; level <= prizeLevelCount; ++level) {
        EXPECT_EQ(counts.at(level), c.level == level ? 1 : 0) << "level " << level;
    }
    EXPECT_EQ(counts.fixedYuan(), c.fixedYuan);
}

// Codes after '9' are the last position's 10 to 14, as the entry cases below show ("14,1,10" reads
// as "1:>"). LastTenIsNotLastOne checks that a bet of ':' (10) is no match for a drawn '1'.
INSTANTIATE_TEST_SUITE_P(
    Table, CurrentPrizeRuleTest,
    ::testing::Values(
        CurrentBetCase{"AllSixAndTheLastIsFirst", "123456>", "123456>", 1, 0},
        CurrentBetCase{"AllSixWithoutTheLastIsSecond", "123456=", "123456>", 2, 0},
        CurrentBetCase{"FiveAndTheLastIsThird", "923456:", "123456:", 3, 3000},
        CurrentBetCase{"FiveWithoutTheLastIsFourth", "123450:", "1234569", 4, 500},
        CurrentBetCase{"FourScatteredAndTheLastIsFourth", "193459<", "123456<", 4, 500},
        CurrentBetCase{"FourWithoutTheLastIsFifth", "103406;", "123456:", 5, 30},
        CurrentBetCase{"ThreeAndTheLastIsFifth", "103050>", "123456>", 5, 30},
        CurrentBetCase{"ThreeNotNeighboursIsSixth", "193959:", "1234560", 6, 5},
        CurrentBetCase{"TwoAndTheLastIsSixth", "120000:", "123456:", 6, 5},
        CurrentBetCase{"OnlyTheLastIsSixth", "0000007", "1234567", 6, 5},
        CurrentBetCase{"TwoWithoutTheLastWinsNothing", "1200009", "1234567", std::nullopt, 0},
        CurrentBetCase{"LastTenIsNotLastOne", "999999:", "1234561", std::nullopt, 0},
        CurrentBetCase{"OnlyTheLastTenIsSixth", "000000:", "123456:", 6, 5},
        CurrentBetCase{"NothingWinsNothing", "9999999", "1234568", std::nullopt, 0}),
    [](const ::testing::TestParamInfo<CurrentBetCase>& info) { return info.param.name; });

// Checks every front count with and without the last against the independent rule above, then the
// fixed yuan of each level; levels 1 and 2 pay no fixed amount.
TEST(CurrentPrizeRule, TheTableIsThePublishedOne) {
    for (int front = 0; front <= frontPositions; ++front) {
        for (const bool last : {true, false}) {
            EXPECT_EQ(currentPrizeLevel(front, last), levelByTheRules(front, last))
                << front << (last ? " + last" : "");
        }
    }
    const std::array<std::int64_t, 6> published = {0, 0, 3000, 500, 30, 5};
    for (int level = 1; level <= prizeLevelCount; ++level) {
        EXPECT_EQ(fixedPrizeYuan(Game::current, level), published[level - 1]);
    }
}

// Every bet of the ticket visited one by one against one draw.
PrizeCounts bruteForce(const TicketNumbers& numbers, const std::string& drawn) {
    // Walks every bet of the ticket like an odometer: at[i] is the index of the code chosen at
    // position i.
    PrizeCounts counts;
    counts.game = Game::current;
    std::array<std::size_t, positionCount> at{};
    while (true) {
        int front = 0;
        for (std::size_t i = 0; i + 1 < positionCount; ++i) {
            // The chosen code and the drawn code are single characters, so one comparison tells a
            // match.
            front += numbers[i][at[i]] == drawn[i] ? 1 : 0;
        }
        const bool last = numbers[positionCount - 1][at[positionCount - 1]] == drawn[positionCount - 1];
        if (const auto level = levelByTheRules(front, last)) {
            ++counts.bets[static_cast<std::size_t>(*level - 1)];
        }
        std::size_t i = 0;
        // Advances position 0 and carries: a position that runs past its group resets to 0 and the
        // next one advances. With "13" in front, at[0] goes 0, 1, then wraps to 0 and carries into
        // position 1.
        while (i < positionCount && ++at[i] == numbers[i].size()) {
            at[i++] = 0;
        }
        // A carry out of the seventh position means every combination has been scored exactly
        // once.
        if (i == positionCount) {
            return counts;
        }
    }
}

// The codes a draw can show: ten digits in front, and in the last position the digits plus five
// codes for 10 to 14.
const std::string allFront = "0123456789";
const std::string allLast = "0123456789:;<=>";

// Each of the 2^7 classes of draws "the drawn number is in this position's set or not", with a
// draw standing for it and how many draws it holds. Within a class every draw matches the same
// bets the same way, so the classes weighted by their sizes are all 10^6 × 15 draws.
struct DrawClass {
    std::string drawn;
    std::int64_t draws = 1;
};

// Bit i of pattern chooses whether position i's drawn code is inside or outside the ticket's group
// there; members gathers the codes of that position's range on that side, their count multiplies
// into draws and the first one stands for them. A group "1" in front gives 1 draw inside and 9
// outside.
std::vector<DrawClass> drawClasses(const TicketNumbers& numbers) {
    std::vector<DrawClass> classes;
    for (int pattern = 0; pattern < (1 << positionCount); ++pattern) {
        DrawClass drawClass;
        for (std::size_t i = 0; i < positionCount; ++i) {
            const std::string& all = i + 1 < positionCount ? allFront : allLast;
            const bool in = (pattern >> i & 1) != 0;
            std::string members;
            for (const char code : all) {
                if ((numbers[i].find(code) != std::string::npos) == in) {
                    members += code;
                }
            }
            drawClass.draws *= static_cast<std::int64_t>(members.size());
            drawClass.drawn += members.empty() ? '?' : members.front();
        }
        // A side with no members, such as outside a whole range "0123456789", makes draws zero and
        // the class is dropped, so its '?' is never used.
        if (drawClass.draws > 0) {
            classes.push_back(drawClass);
        }
    }
    return classes;
}

struct SweepCase {
    const char* name;
    std::array<const char*, positionCount> groups; // codes
};

class CurrentPrizeSweepTest : public ::testing::TestWithParam<SweepCase> {};

TEST_P(CurrentPrizeSweepTest, CountingEqualsVisitingEveryBetOverEveryDraw) {
    TicketNumbers numbers;
    for (std::size_t i = 0; i < positionCount; ++i) {
        numbers[i] = GetParam().groups[i];
    }
    std::int64_t draws = 0;
    std::array<std::int64_t, prizeLevelCount> overAllDraws{};
    std::array<std::int64_t, prizeLevelCount> bruteOverAllDraws{};
    // Compares the program's counting with brute force on each class's representative, then
    // weights both by the class size to total them over all draws.
    for (const DrawClass& drawClass : drawClasses(numbers)) {
        const PrizeCounts counted = countPrizes(Game::current, numbers, drawClass.drawn);
        const PrizeCounts visited = bruteForce(numbers, drawClass.drawn);
        ASSERT_EQ(counted, visited) << "against " << drawText(drawClass.drawn);
        for (std::size_t level = 0; level < prizeLevelCount; ++level) {
            overAllDraws[level] += counted.bets[level] * drawClass.draws;
            bruteOverAllDraws[level] += visited.bets[level] * drawClass.draws;
        }
        draws += drawClass.draws;
    }
    // Every draw falls in exactly one class, so the sizes must add up to the draws a bet faces.
    EXPECT_EQ(draws, currentDrawsPerBet);
    EXPECT_EQ(overAllDraws, bruteOverAllDraws);
    // Over every draw each bet reaches the first prize exactly once.
    EXPECT_EQ(overAllDraws[0], betCount(numbers));
}

INSTANTIATE_TEST_SUITE_P(
    Tickets, CurrentPrizeSweepTest,
    ::testing::Values(SweepCase{"SingleWithOneDigitLast", {"1", "2", "3", "4", "5", "6", "7"}},
                      SweepCase{"SingleWithTwoDigitLast", {"0", "0", "9", "9", "5", "5", ">"}},
                      SweepCase{"MultipleInFront", {"13", "2", "357", "4", "0", "69", ":"}},
                      SweepCase{"MultipleInTheLast", {"1", "2", "3", "4", "5", "6", "09:>"}},
                      SweepCase{"WholeRanges", {"0123456789", "1", "2", "3", "45", "6",
                                                "0123456789:;<=>"}}),
    [](const ::testing::TestParamInfo<SweepCase>& info) { return info.param.name; });

TEST(CurrentPrizeRule, TheExpectedFixedReturnOfABetIsExact) {
    // Over all draws by front matches: C(6,k) 9^(6-k) ways, the last in 1 way and missed in 14.
    const std::int64_t sum = 54 * (3000 + 14 * 500) + 1215 * (500 + 14 * 30) +
                             14580 * (30 + 14 * 5) + (98415 + 354294 + 531441) * 5;
    // By the table: front 5 pays 3000 with the last and 500 without, front 4 pays 500 and 30,
    // front 3 pays 30 and 5, and front 0 to 2 pay 5 only with the last. The sum is 540000 +
    // 1117800 + 1458000 + 4920750 = 8036550 over 15000000 draws.
    EXPECT_EQ(fixedPrizeSumOverAllDraws(Game::current), sum);
    // 8036550 / 15000000 = 0.535770, and 8036550 × 10 / 15 = 5357700 ten-millionths exactly, so
    // the five-decimal text loses nothing.
    EXPECT_EQ(sum * 10 % 15, 0) << "the ten-millionths the text shows are not exact";
    EXPECT_EQ(expectedFixedPerBetText(Game::current), "0.53577");
    // 100000 bets at 0.53577 yuan are 53577 yuan, or 5357700 fen.
    EXPECT_EQ(expectedFixedFen(100'000, Game::current), 5'357'700);
    // The call with no game must give the original game's figure.
    EXPECT_EQ(expectedFixedPerBetText(Game::original), expectedFixedPerBetText());
}

// Either the codes a position's text reads as, or the problem the parser reports.
struct GroupCase {
    const char* name;
    int position;
    const char* text;
    std::variant<std::string, TicketProblem> read;
};

class CurrentEntryTest : public ::testing::TestWithParam<GroupCase> {};

TEST_P(CurrentEntryTest, APositionReadsRunTogetherOrSeparated) {
    const GroupCase& c = GetParam();
    EXPECT_EQ(parseNumberGroup(c.text, c.position, Game::current), c.read);
}

using Kind = TicketProblem::Kind;
// A run without separators reads one digit per character and comes back in ascending code order
// ("10" gives "01"); commas or spaces separate whole numbers, so "14,1,10" is 1, 10 and 14. The
// last field of each problem is the position's highest number: 14 for the last, 9 in front.
INSTANTIATE_TEST_SUITE_P(
    Table, CurrentEntryTest,
    ::testing::Values(
        GroupCase{"RunTogetherIsOneDigitEach", 7, "23", std::string("23")},
        GroupCase{"TenRunTogetherIsOneAndZero", 7, "10", std::string("01")},
        GroupCase{"CommasSeparateNumbers", 7, "14,1,10", std::string("1:>")},
        GroupCase{"ALoneTwoDigitNumberKeepsItsComma", 7, "10,", std::string(":")},
        GroupCase{"SpacesSeparateToo", 7, " 12 3 ", std::string("3<")},
        GroupCase{"FifteenIsPastTheLast", 7, "3,15", TicketProblem{Kind::positionOutOfRange, 7, 0, 14}},
        GroupCase{"TwoDigitsAreNoFrontNumber", 2, "1,10", TicketProblem{Kind::positionOutOfRange, 2, 0, 9}},
        GroupCase{"ALongNumberIsOutOfRange", 7, "1,1234567890123456789", TicketProblem{Kind::positionOutOfRange, 7, 0, 14}},
        GroupCase{"LeadingZerosAreTheSameNumber", 7, "007,012", std::string("7<")},
        GroupCase{"TwelveTwice", 7, "12,3,12", TicketProblem{Kind::positionRepeated, 7, '<', 14}},
        GroupCase{"ADigitTwiceRunTogether", 3, "373", TicketProblem{Kind::positionRepeated, 3, '3', 9}},
        GroupCase{"NotADigit", 7, "1,x", TicketProblem{Kind::positionNotDigit, 7, 0, 14}},
        GroupCase{"OnlyCommasIsEmpty", 7, ",,", TicketProblem{Kind::positionEmpty, 7, 0, 14}}),
    [](const ::testing::TestParamInfo<GroupCase>& info) { return info.param.name; });

// Every non-empty subset of 0 to 14, 32767 in all, written both compactly and spaced, must read
// back to its codes in ascending order, the order in which numberCode appends them.
TEST(CurrentEntry, EveryGroupOfTheLastPositionReadsBackFromItsText) {
    for (int set = 1; set < (1 << 15); ++set) {
        std::string codes;
        for (int number = 0; number < 15; ++number) {
            if ((set >> number & 1) != 0) {
                codes += numberCode(number);
            }
        }
        for (const std::string& text : {groupText(codes), spacedGroupText(codes)}) {
            const auto read = parseNumberGroup(text, 7, Game::current);
            ASSERT_EQ(read, (std::variant<std::string, TicketProblem>(codes))) << text;
        }
    }
}

TEST(CurrentEntry, TheOriginalGameReadsAsItAlwaysDid) {
    // The original game ignores the separators and reads each digit on its own: "1,23" is 1, 2 and
    // 3, and "1,10" repeats 1.
    EXPECT_EQ(parseNumberGroup("1,23", 7, Game::original), (std::variant<std::string, TicketProblem>(std::string("123"))));
    EXPECT_EQ(parseNumberGroup("1,10", 7, Game::original),
              (std::variant<std::string, TicketProblem>(TicketProblem{Kind::positionRepeated, 7, '1'})));
}

// The last group "3,12" holds two codes and every other group one, so the ticket has 2 bets; the
// multiple "2" does not enter betCount.
TEST(CurrentEntry, ATicketTakesTheGameAndOnlyItsPeriods) {
    TicketEntry entry{"25030", {"1", "2", "3", "4", "5", "6", "3,12"}, "2", Game::current};
    const auto ticket = validateTicketEntry(entry, std::string("25029"));
    ASSERT_TRUE(std::holds_alternative<Ticket>(ticket));
    EXPECT_EQ(std::get<Ticket>(ticket).game, Game::current);
    EXPECT_EQ(std::get<Ticket>(ticket).numbers[6], "3<");
    EXPECT_EQ(betCount(std::get<Ticket>(ticket).numbers), 2);

    entry.period = "20100"; // the original game's last period
    EXPECT_EQ(std::get<TicketProblem>(validateTicketEntry(entry, std::nullopt)).kind,
              Kind::periodMalformed);
    // The original game reads "3,12" as the digits 1, 2 and 3, as it always did.
    entry.game = Game::original;
    const auto original = validateTicketEntry(entry, std::nullopt);
    ASSERT_TRUE(std::holds_alternative<Ticket>(original));
    EXPECT_EQ(std::get<Ticket>(original).numbers[6], "123");
}

struct DrawTextCase {
    const char* name;
    Game game;
    const char* text;
    std::optional<std::string> codes;
};

class DrawTextTest : public ::testing::TestWithParam<DrawTextCase> {};

TEST_P(DrawTextTest, ADrawReadsByItsGame) {
    const DrawTextCase& c = GetParam();
    EXPECT_EQ(drawCodes(c.game, c.text), c.codes);
    if (c.codes) {
        // The codes written back out, compact or spaced, must read back to the same codes under
        // the same game.
        EXPECT_EQ(drawCodes(c.game, drawText(*c.codes)), c.codes);
        EXPECT_EQ(drawCodes(c.game, spacedDrawText(*c.codes)), c.codes);
    }
}

// A current draw of eight digits takes the last two as the seventh number, so "12345612" ends in
// '<'; a zero-led "01" or 15 is refused, and in spaced text a front number must be a single digit.
INSTANTIATE_TEST_SUITE_P(
    Table, DrawTextTest,
    ::testing::Values(
        DrawTextCase{"OriginalDigits", Game::original, "1234567", std::string("1234567")},
        DrawTextCase{"OriginalHasNoTwoDigitLast", Game::original, "12345612", std::nullopt},
        DrawTextCase{"CurrentOneDigitLast", Game::current, "1234567", std::string("1234567")},
        DrawTextCase{"CurrentTwoDigitLast", Game::current, "12345612", std::string("123456<")},
        DrawTextCase{"CurrentZeroThenADigitIsTooLong", Game::current, "12345601", std::nullopt},
        DrawTextCase{"CurrentFifteenIsNoLast", Game::current, "12345615", std::nullopt},
        DrawTextCase{"CurrentSpaced", Game::current, "1 2 3 4 5 6 14", std::string("123456>")},
        DrawTextCase{"CurrentSpacedTwoDigitFront", Game::current, "1 2 3 4 5 10 1", std::nullopt},
        DrawTextCase{"TooShort", Game::current, "123456", std::nullopt},
        DrawTextCase{"Empty", Game::current, "", std::nullopt}),
    [](const ::testing::TestParamInfo<DrawTextCase>& info) { return info.param.name; });

StoredTicket stored(std::int64_t id, Ticket ticket) {
    StoredTicket s;
    s.id = id;
    // Padded with 31 zeros, so a one-digit id gives a 32-character uid, which the CSV round trip
    // below must keep.
    s.uid = std::string(31, '0') + std::to_string(id);
    s.ticket = std::move(ticket);
    return s;
}

TEST(CurrentTicketCheck, CurrentDrawsCheckOnlyCurrentTickets) {
    std::vector<StoredTicket> tickets = {
        stored(1, {"20150", {"1", "2", "3", "4", "5", "6", "0:"}, 1, Game::current}),
        stored(2, {"20150", {"1", "2", "3", "4", "5", "6", "0"}, 1, Game::original})};
    // The draw "12345610" reads as "123456:". Of ticket 1's two bets, the ':' one matches all
    // seven (level 1) and the '0' one matches only the front six (level 2); ticket 2 belongs to
    // the original game and stays unchecked.
    const CheckOutcome outcome = checkTickets(tickets, {{"20150", "12345610"}}, Game::current);
    EXPECT_EQ(outcome.game, Game::current);
    ASSERT_EQ(outcome.draws.size(), 1u);
    EXPECT_EQ(outcome.draws[0].digits, "12345610");
    EXPECT_EQ(tickets[0].drawnDigits, "123456:");
    EXPECT_EQ(tickets[0].prizes.at(1), 1);
    EXPECT_EQ(tickets[0].prizes.at(2), 1);
    EXPECT_FALSE(tickets[1].checked());
    EXPECT_EQ(outcome.newlyWon, std::vector<std::int64_t>{1});

    const TicketAccount account = accountOf(tickets, Game::current);
    EXPECT_EQ(account.checkedTickets, 1);
    // Only ticket 1 is counted; its two floating bets are the level 1 and level 2 wins, the levels
    // with no fixed amount.
    EXPECT_EQ(account.floatingBets, 2);
    EXPECT_EQ(accountOf(tickets, Game::original).checkedTickets, 0);
}

TEST(CurrentTicketCsv, TicketsOfBothGamesReadBackAsExported) {
    std::vector<StoredTicket> tickets = {
        stored(1, {"25030", {"0", "12", "3", "4", "5", "6", ":"}, 2, Game::current}),
        stored(2, {"25031", {"1", "2", "3", "4", "5", "6", "0:;<=>"}, 1, Game::current}),
        stored(3, {"25032", {"1", "2", "3", "4", "5", "6", "7"}, 3, Game::original})};
    // Against "023456:" the bet with 2 in the second position matches all seven and the bet with 1
    // misses one front position, so a checked ticket with prizes goes through the export too.
    tickets[0].drawnDigits = "023456:";
    tickets[0].prizes = countPrizes(Game::current, tickets[0].ticket.numbers, "023456:");
    const std::string csv = ticketsCsv(tickets);
    // A group with a comma is quoted; single digits stay spaced, as a spreadsheet keeps text.
    EXPECT_NE(csv.find("25030,0,1 2,3,4,5,6,\"10,\",2,"), std::string::npos) << csv;
    EXPECT_NE(csv.find(",\"0,10,11,12,13,14\","), std::string::npos) << csv;
    // Each row carries its game, so a reader of either game must get all three tickets and their
    // uids back unchanged.
    for (const Game readerGame : protocol::allGames) {
        const ImportResult read = readTicketsCsv(csv, readerGame);
        ASSERT_EQ(read.refusedCount, 0u) << csv;
        ASSERT_EQ(read.tickets.size(), tickets.size());
        for (std::size_t i = 0; i < tickets.size(); ++i) {
            EXPECT_EQ(read.tickets[i], tickets[i].ticket) << "row " << i + 1;
            EXPECT_EQ(read.uids[i], tickets[i].uid);
        }
    }
}

TEST(CurrentTicketCsv, AFileOfOriginalTicketsIsWrittenAsBefore) {
    const std::string csv =
        ticketsCsv({stored(1, {"25032", {"1", "2", "3", "4", "5", "6", "7"}, 3, Game::original})});
    // The header is the first CRLF-terminated line.
    const std::string header = csv.substr(0, csv.find("\r\n"));
    EXPECT_TRUE(header.ends_with(",票号")) << header;
    EXPECT_EQ(csv.find("玩法"), std::string::npos);
}

TEST(CurrentTicketCsv, AnExportOfOriginalTicketsStaysOriginalInTheCurrentGamesWindow) {
    const std::string csv =
        ticketsCsv({stored(1, {"25032", {"1", "2", "3", "4", "5", "6", "01"}, 3, Game::original})});
    const ImportResult read = readTicketsCsv(csv, Game::current);
    ASSERT_EQ(read.tickets.size(), 1u);
    EXPECT_EQ(read.tickets[0].game, Game::original);
    // The row's own game wins over the reader's, and "01" stays as written.
    EXPECT_EQ(read.tickets[0].numbers[6], "01");
}

TEST(CurrentTicketCsv, RowsWithoutAGameAreTheReadersGame) {
    const std::string csv = "期号,第1位,第2位,第3位,第4位,第5位,第6位,第7位,倍数\r\n"
                            "25030,1,2,3,4,5,6,\"3,12\",1\r\n";
    const ImportResult current = readTicketsCsv(csv, Game::current);
    ASSERT_EQ(current.tickets.size(), 1u);
    EXPECT_EQ(current.tickets[0].game, Game::current);
    // With no game column the reader's game decides: the current game reads "3,12" as 3 and 12,
    // coded "3<".
    EXPECT_EQ(current.tickets[0].numbers[6], "3<");
    // Read as the original game, "3,12" is 1, 2 and 3.
    const ImportResult original = readTicketsCsv(csv, Game::original);
    ASSERT_EQ(original.tickets.size(), 1u);
    EXPECT_EQ(original.tickets[0].numbers[6], "123");
}

} // namespace
} // namespace velmora::tickets
