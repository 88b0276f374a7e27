#pragma once
// Checking the member's tickets against new draws while the window 我的彩票 has not been built:
// through the store alone, opened for the check and closed after it, so a past-draw fetch costs
// no window. Once the window is built it checks its own tickets.
#include "tickets/ticket_check.h"

#include <filesystem>
#include <vector>

namespace velmora::tickets {

struct StoredTicketsCheck {
    // Tickets that won for the first time, now marked announced in the store; in list order.
    std::vector<StoredTicket> newlyWon;
    // False when the check could not be kept in the store (the window checks again when built).
    bool kept = true;
};

// Checks every stored ticket whose period is among `draws` and keeps the outcome. A store that
// does not open, or that holds no ticket of these draws, gives an empty result. An empty path is
// the store of a program with no data folder, which never holds a ticket before its window.
// The draws are of `game`, and only its tickets are checked.
StoredTicketsCheck checkStoredTickets(const std::filesystem::path& store,
                                      const std::vector<Draw>& draws,
                                      protocol::Game game = protocol::Game::original);

} // namespace velmora::tickets
