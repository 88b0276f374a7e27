#pragma once
// The honest account of the member's checked tickets: what they cost, what the fixed prizes
// paid, and what the same bets return under the fixed prizes by chance alone.
#include "tickets/ticket_check.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velmora::tickets {

struct TicketAccount {
    int checkedTickets = 0;
    std::int64_t betsPlayed = 0;       // bets × multiple over the checked tickets
    std::int64_t spentYuan = 0;        // 2 yuan a bet
    std::int64_t fixedWonYuan = 0;     // prizes of levels 3-6 × multiple
    std::int64_t floatingBets = 0;     // bets × multiple at levels 1 and 2, paid from the pool
    std::int64_t expectedFixedFen = 0; // chance's fixed return on betsPlayed, in fen, rounded
    protocol::Game game = protocol::Game::original; // whose prize table chance is reckoned by

    std::int64_t netYuan() const { return fixedWonYuan - spentYuan; }
};

// The account of the tickets of `game` among `tickets`.
TicketAccount accountOf(const std::vector<StoredTicket>& tickets,
                        protocol::Game game = protocol::Game::original);

// What chance returns on `bets` single bets under the fixed prizes, in fen, rounded half up.
std::int64_t expectedFixedFen(std::int64_t bets, protocol::Game game = protocol::Game::original);
// A single bet's expected fixed return in yuan, exact (at most seven decimals): "0.xxxxxxx"; the
// current game's is 0.53577.
std::string expectedFixedPerBetText(protocol::Game game = protocol::Game::original);
// Fen as yuan with two decimals: -1234 -> "-12.34".
std::string yuanText(std::int64_t fen);

} // namespace velmora::tickets
