// The rules a ticket meets before it is kept.
#include "tickets/ticket_entry.h"

#include <gtest/gtest.h>

namespace velmora::tickets {
namespace {

using Kind = TicketProblem::Kind;

// Builds a TicketEntry from the raw text of the form's fields: period, seven positions and
// multiple.
TicketEntry entry(std::string period, std::array<std::string, positionCount> positions,
                  std::string multiple = "1") {
    return {std::move(period), std::move(positions), std::move(multiple)};
}

const std::array<std::string, positionCount> singleBet = {"1", "2", "3", "4", "5", "6", "7"};

struct EntryCase {
    const char* name;
    TicketEntry entry;
    std::optional<TicketProblem> problem;
};

class TicketEntryTest : public ::testing::TestWithParam<EntryCase> {};

// With 25028 as the newest drawn period, validateTicketEntry returns either the Ticket or the
// first TicketProblem it finds.
TEST_P(TicketEntryTest, RefusesTheFirstProblemInTheOrderOfTheForm) {
    const EntryCase& c = GetParam();
    const auto checked = validateTicketEntry(c.entry, std::string("25028"));
    if (c.problem) {
        ASSERT_TRUE(std::holds_alternative<TicketProblem>(checked));
        EXPECT_EQ(std::get<TicketProblem>(checked), *c.problem);
    } else {
        EXPECT_TRUE(std::holds_alternative<Ticket>(checked));
    }
}

// Periods compare as year then draw number, so 26001 follows 25028. Draw number 000 is malformed.
// Positions count from 1. A field of spaces is empty. The multiple must read as a whole number
// from 1 to 99.
INSTANTIATE_TEST_SUITE_P(
    Table, TicketEntryTest,
    ::testing::Values(
        EntryCase{"NextPeriodIsTaken", entry("25029", singleBet), std::nullopt},
        EntryCase{"NewestDrawnPeriodIsRefused", entry("25028", singleBet),
                  TicketProblem{Kind::periodDrawn}},
        EntryCase{"OlderPeriodIsRefused", entry("24150", singleBet),
                  TicketProblem{Kind::periodDrawn}},
        EntryCase{"NextYearIsTaken", entry("26001", singleBet), std::nullopt},
        EntryCase{"ShortPeriod", entry("2502", singleBet), TicketProblem{Kind::periodMalformed}},
        EntryCase{"DrawNumberZero", entry("26000", singleBet),
                  TicketProblem{Kind::periodMalformed}},
        EntryCase{"LettersInPeriod", entry("25a29", singleBet),
                  TicketProblem{Kind::periodMalformed}},
        EntryCase{"EmptyPosition", entry("25029", {"1", "2", "", "4", "5", "6", "7"}),
                  TicketProblem{Kind::positionEmpty, 3}},
        EntryCase{"OnlySpacesIsEmpty", entry("25029", {"1", "2", "3", "4", "5", "6", "  "}),
                  TicketProblem{Kind::positionEmpty, 7}},
        EntryCase{"RepeatedDigit", entry("25029", {"1", "2", "3", "4", "5", "1 6 1", "7"}),
                  TicketProblem{Kind::positionRepeated, 6, '1'}},
        EntryCase{"NotADigit", entry("25029", {"1", "2", "3", "4", "x", "6", "7"}),
                  TicketProblem{Kind::positionNotDigit, 5}},
        EntryCase{"FullWidthDigitIsNotADigit",
                  entry("25029", {"\xA3\xB1", "2", "3", "4", "5", "6", "7"}),
                  TicketProblem{Kind::positionNotDigit, 1}},
        EntryCase{"MultipleZero", entry("25029", singleBet, "0"),
                  TicketProblem{Kind::multipleOutOfRange}},
        EntryCase{"MultipleHundred", entry("25029", singleBet, "100"),
                  TicketProblem{Kind::multipleOutOfRange}},
        EntryCase{"MultipleNotANumber", entry("25029", singleBet, "2x"),
                  TicketProblem{Kind::multipleOutOfRange}},
        EntryCase{"MultipleNinetyNine", entry("25029", singleBet, "99"), std::nullopt}),
    [](const ::testing::TestParamInfo<EntryCase>& info) { return info.param.name; });

// In "9,0 5" the comma and space are dropped and the digits sorted to 059. The multiple " 3 " is
// read with its spaces trimmed. 3 × 10 = 30 bets cost 30 × 2 yuan × 3.
TEST(TicketEntryTest, DigitsAreSortedAndSeparatorsDropped) {
    const auto checked = validateTicketEntry(
        entry("25029", {"9,0 5", "2", "3", "4", "5", "6", "0123456789"}, " 3 "), std::nullopt);
    ASSERT_TRUE(std::holds_alternative<Ticket>(checked));
    const Ticket& ticket = std::get<Ticket>(checked);
    EXPECT_EQ(ticket.numbers[0], "059");
    EXPECT_EQ(ticket.multiple, 3);
    EXPECT_EQ(betCount(ticket.numbers), 30);
    EXPECT_EQ(ticketCostYuan(ticket), 30 * 2 * 3);
}

// With no newest period, any well-formed period is taken, however old.
TEST(TicketEntryTest, WithoutListedDrawsNoPeriodCountsAsDrawn) {
    EXPECT_TRUE(std::holds_alternative<Ticket>(
        validateTicketEntry(entry("20001", singleBet), std::nullopt)));
}

// newestPeriod skips "junk" and ranks 26001 above 25153; an empty list gives nullopt. periodAfter
// keeps five digits with the leading zero.
TEST(PeriodTest, TheNewestListedPeriodAndTheOneAfterIt) {
    EXPECT_EQ(newestPeriod({"25027", "25028", "junk", "24150"}), "25028");
    EXPECT_EQ(newestPeriod({"26001", "25153"}), "26001");
    EXPECT_EQ(newestPeriod({}), std::nullopt);
    EXPECT_EQ(periodAfter("25028"), "25029");
    EXPECT_EQ(periodAfter("09099"), "09100");
}

} // namespace
} // namespace velmora::tickets
