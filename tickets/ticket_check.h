#pragma once
// Checking the member's tickets against the draws as they arrive: every ticket whose period is
// among the draws gets its prizes counted, and a ticket that wins for the first time is to be
// announced once.
#include "tickets/prize_table.h"
#include "tickets/ticket.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora::tickets {

struct Draw {
    std::string period;
    std::string digits; // seven ASCII digits; the current game's as drawCodes reads them
};

struct StoredTicket {
    std::int64_t id = 0;
    std::string uid; // stable across files: the export carries it, an import skips it if kept
    Ticket ticket;
    std::optional<std::string> drawnDigits; // the draw of its period, once seen, as codes
    PrizeCounts prizes;                     // counted against drawnDigits
    bool announced = false;                 // its win was announced to the member

    bool checked() const { return drawnDigits.has_value(); }
};

struct CheckOutcome {
    // Draws the tickets were newly checked against (one per period that has tickets).
    std::vector<Draw> draws;
    // Tickets that won and were never announced, in the order of the list.
    std::vector<std::int64_t> newlyWon;
    protocol::Game game = protocol::Game::original; // whose draws they are

    bool changed() const { return !draws.empty(); }
};

// Counts the prizes of every ticket whose period is among `draws` and whose draw is new to it
// (a period's digits that the service corrected count as new). Draws that are not seven digits
// are passed over. `tickets` is updated in place; nothing is marked announced. The draws are
// of `game` (in the current game as drawCodes reads them); tickets of the other game are left
// as they are.
CheckOutcome checkTickets(std::vector<StoredTicket>& tickets, const std::vector<Draw>& draws,
                          protocol::Game game = protocol::Game::original);

// Pairs the main window's two draw lists (periods and digits, same length).
std::vector<Draw> drawsOf(const std::vector<std::string>& periods,
                          const std::vector<std::string>& digits);

} // namespace velmora::tickets
