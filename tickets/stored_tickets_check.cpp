/*
 * Loads the store's tickets, checks them against the draws for the game, and records the outcome
 * only when it changed. It returns how many tickets were kept and the newly won tickets, marked as
 * announced.
 */
#include "tickets/stored_tickets_check.h"

#include "tickets/ticket_store.h"

#include <algorithm>

namespace velmora::tickets {

StoredTicketsCheck checkStoredTickets(const std::filesystem::path& store,
                                      const std::vector<Draw>& draws, protocol::Game game) {
    // A missing or unopenable store, or an unchanged outcome, gives an empty result.
    if (store.empty() || !std::filesystem::exists(store)) {
        return {};
    }
    TicketStore tickets(store);
    if (!tickets.isOpen()) {
        return {};
    }
    std::vector<StoredTicket> loaded = tickets.loadAll();
    const CheckOutcome outcome = checkTickets(loaded, draws, game);
    if (!outcome.changed()) {
        return {};
    }
    StoredTicketsCheck result;
    result.kept = tickets.recordCheck(outcome);
    for (StoredTicket& stored : loaded) {
        if (std::find(outcome.newlyWon.begin(), outcome.newlyWon.end(), stored.id) !=
            outcome.newlyWon.end()) {
            // The mark is set on the loaded copy that goes into the result.
            stored.announced = true;
            result.newlyWon.push_back(stored);
        }
    }
    return result;
}

} // namespace velmora::tickets
