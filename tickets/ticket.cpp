/*
 * Derives a ticket's bet count, its cost and its display texts from the digit strings of its seven
 * positions. The functions share no state.
 */
#include "tickets/ticket.h"

namespace velmora::tickets {

std::int64_t betCount(const TicketNumbers& numbers) {
    std::int64_t bets = 1;
    for (const std::string& digits : numbers) {
        // With positions "12" and "345" and the rest single, the product is 2 × 3 = 6 bets. An
        // empty position makes the count zero.
        bets *= static_cast<std::int64_t>(digits.size());
    }
    return bets;
}

std::int64_t ticketCostYuan(const Ticket& ticket) {
    return betCount(ticket.numbers) * yuanPerBet * ticket.multiple;
}

std::string numbersText(const TicketNumbers& numbers) {
    std::string text;
    for (const std::string& digits : numbers) {
        if (!text.empty()) {
            text += ' ';
        }
        text += digits;
    }
    return text;
}

std::string spacedDigits(std::string_view digits) {
    std::string text;
    for (const char digit : digits) {
        if (!text.empty()) {
            text += ' ';
        }
        text += digit;
    }
    return text;
}

} // namespace velmora::tickets
