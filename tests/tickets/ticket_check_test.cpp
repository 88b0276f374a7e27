// Checking tickets as draws arrive, and the account over the checked ones.
#include "tickets/ticket_account.h"
#include "tickets/ticket_check.h"

#include <gtest/gtest.h>

namespace velmora::tickets {
namespace {

// Builds a StoredTicket around a fresh Ticket; the drawn digits, the prizes and the announced flag
// keep their defaults, so every ticket made here starts unchecked.
StoredTicket stored(std::int64_t id, const std::string& period, TicketNumbers numbers,
                    int multiple = 1) {
    StoredTicket ticket;
    ticket.id = id;
    ticket.ticket = {period, std::move(numbers), multiple};
    return ticket;
}

const TicketNumbers single1234567 = {"1", "2", "3", "4", "5", "6", "7"};

TEST(TicketCheckTest, OnlyTicketsOfADrawnPeriodAreCheckedAndAWinIsAnnouncedOnce) {
    // Against 1234567, ticket 1 (bet 1234000) has a run of four and wins level 4, once per bet and
    // not per multiple. Ticket 2 matches nothing. Ticket 3's period is not among the draws.
    std::vector<StoredTicket> tickets = {
        stored(1, "25028", {"1", "2", "3", "4", "0", "0", "0"}, 2), // 四等奖
        stored(2, "25028", {"0", "0", "0", "0", "0", "0", "0"}),    // nothing
        stored(3, "25029", single1234567),                          // not drawn yet
    };
    // The draw of 25027 has no ticket, so it is left out of outcome.draws.
    const std::vector<Draw> draws = {{"25028", "1234567"}, {"25027", "7654321"}};
    CheckOutcome outcome = checkTickets(tickets, draws);
    ASSERT_EQ(outcome.draws.size(), 1u);
    EXPECT_EQ(outcome.draws[0].period, "25028");
    // Ticket 2 is checked but wins nothing, so only ticket 1 is newly won.
    EXPECT_EQ(outcome.newlyWon, std::vector<std::int64_t>{1});
    EXPECT_EQ(tickets[0].prizes.at(4), 1);
    EXPECT_TRUE(tickets[1].checked());
    EXPECT_FALSE(tickets[1].prizes.won());
    EXPECT_FALSE(tickets[2].checked());

    // The same draws again (the next fetch) change nothing.
    tickets[0].announced = true;
    // With the ticket announced and the same digits already checked, a repeated fetch reports no
    // change.
    EXPECT_FALSE(checkTickets(tickets, draws).changed());

    // A corrected draw is checked again, but the ticket was announced already.
    outcome = checkTickets(tickets, {{"25028", "1234560"}});
    EXPECT_TRUE(outcome.changed());
    EXPECT_TRUE(outcome.newlyWon.empty());
}

TEST(TicketCheckTest, DrawsThatAreNotSevenDigitsArePassedOver) {
    std::vector<StoredTicket> tickets = {stored(1, "25028", single1234567)};
    // Digit strings of six and eight characters, and one with a letter, are skipped whole, so the
    // ticket stays unchecked.
    EXPECT_FALSE(checkTickets(tickets, {{"25028", "123456"}, {"25028", "12345678"}}).changed());
    EXPECT_FALSE(checkTickets(tickets, {{"25028", "12345a7"}}).changed());
    EXPECT_FALSE(tickets[0].checked());
}

TEST(TicketAccountTest, TotalsCountOnlyCheckedTicketsAndPutChanceBesideThem) {
    // Ticket 1 has a run of five, level 3, at multiple 3. The group "01" in ticket 2 (and "07" in
    // ticket 3) gives two bets: one of all seven (level 1) and one with a run of six (level 2).
    // Ticket 4 is of an undrawn period and stays outside the account.
    std::vector<StoredTicket> tickets = {
        stored(1, "25028", {"1", "2", "3", "4", "5", "0", "0"}, 3),  // 三等奖 × 3
        stored(2, "25028", {"01", "2", "3", "4", "5", "6", "7"}, 1), // 一等奖 + 二等奖
        stored(3, "25028", {"1", "2", "3", "4", "5", "6", "07"}, 1), // 一等奖 + 二等奖
        stored(4, "25029", {"0123", "0", "0", "0", "0", "0", "0"}, 5),
    };
    checkTickets(tickets, {{"25028", "1234567"}});
    // Bets played count each bet times its multiple: 3 + 2 + 2 = 7, so 14 yuan at 2 yuan a bet.
    // Only the three level-3 bets add fixed yuan; the four level-1 and level-2 bets are counted as
    // floating.
    const TicketAccount account = accountOf(tickets);
    EXPECT_EQ(account.checkedTickets, 3);
    EXPECT_EQ(account.betsPlayed, 3 + 2 + 2);
    EXPECT_EQ(account.spentYuan, 14);
    EXPECT_EQ(account.fixedWonYuan, 3 * 1800);
    EXPECT_EQ(account.netYuan(), 3 * 1800 - 14);
    EXPECT_EQ(account.floatingBets, 4);
    EXPECT_EQ(account.expectedFixedFen, expectedFixedFen(7));
}

TEST(TicketAccountTest, MoneyReadsAsYuanWithTwoDecimals) {
    // yuanText takes fen, so 5 reads as 0.05 and the sign stays in front.
    EXPECT_EQ(yuanText(0), "0.00");
    EXPECT_EQ(yuanText(5), "0.05");
    EXPECT_EQ(yuanText(-123456), "-1234.56");
}

} // namespace
} // namespace velmora::tickets
