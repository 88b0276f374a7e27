#include "tickets/ticket_account.h"

#include <cstdlib>

namespace velmora::tickets {

namespace {
constexpr std::int64_t fenPerYuan = 100;
} // namespace

TicketAccount accountOf(const std::vector<StoredTicket>& tickets, protocol::Game game) {
    TicketAccount account;
    account.game = game;
    for (const StoredTicket& stored : tickets) {
        if (!stored.checked() || stored.ticket.game != game) {
            continue;
        }
        const std::int64_t multiple = stored.ticket.multiple;
        ++account.checkedTickets;
        account.betsPlayed += betCount(stored.ticket.numbers) * multiple;
        account.spentYuan += ticketCostYuan(stored.ticket);
        account.fixedWonYuan += stored.prizes.fixedYuan() * multiple;
        account.floatingBets += stored.prizes.floatingBets() * multiple;
    }
    account.expectedFixedFen = expectedFixedFen(account.betsPlayed, game);
    return account;
}

std::int64_t expectedFixedFen(std::int64_t bets, protocol::Game game) {
    // bets × sum / (draws / 100) fen, split so that no product passes 2^63 for any account of
    // tickets.
    const std::int64_t betsPerFenOfSum = drawsPerBetOf(game) / fenPerYuan;
    const std::int64_t sum = fixedPrizeSumOverAllDraws(game);
    const std::int64_t whole = bets / betsPerFenOfSum;
    const std::int64_t rest = bets % betsPerFenOfSum;
    return whole * sum + (rest * sum + betsPerFenOfSum / 2) / betsPerFenOfSum;
}

std::string expectedFixedPerBetText(protocol::Game game) {
    // In ten-millionths of a yuan, exact for both games: 10^7 draws, or 15 × 10^6 whose sum of
    // prizes 15 divides (the tests check it).
    const std::int64_t sum = fixedPrizeSumOverAllDraws(game) * (drawsPerBet / 1'000'000) /
                             (drawsPerBetOf(game) / 1'000'000);
    // The fraction with its leading zeros: one more digit above it, cut off again.
    std::string decimals = std::to_string(sum % drawsPerBet + drawsPerBet).substr(1);
    while (decimals.size() > 2 && decimals.back() == '0') {
        decimals.pop_back();
    }
    std::string text = std::to_string(sum / drawsPerBet);
    text += '.';
    text += decimals;
    return text;
}

std::string yuanText(std::int64_t fen) {
    const std::int64_t whole = std::llabs(fen);
    const std::string cents = std::to_string(whole % fenPerYuan + fenPerYuan).substr(1);
    std::string text = fen < 0 ? "-" : "";
    text += std::to_string(whole / fenPerYuan);
    text += '.';
    text += cents;
    return text;
}

} // namespace velmora::tickets
