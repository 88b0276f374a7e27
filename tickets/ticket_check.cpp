#include "tickets/ticket_check.h"

#include <algorithm>
#include <unordered_map>

namespace velmora::tickets {

CheckOutcome checkTickets(std::vector<StoredTicket>& tickets, const std::vector<Draw>& draws) {
    std::unordered_map<std::string, const Draw*> drawOfPeriod;
    for (const Draw& draw : draws) {
        if (isCheckableDraw(draw.digits)) {
            drawOfPeriod.emplace(draw.period, &draw);
        }
    }
    CheckOutcome outcome;
    for (StoredTicket& stored : tickets) {
        const auto found = drawOfPeriod.find(stored.ticket.period);
        if (found == drawOfPeriod.end() || stored.drawnDigits == found->second->digits) {
            continue;
        }
        const Draw& draw = *found->second;
        stored.drawnDigits = draw.digits;
        stored.prizes = countPrizes(stored.ticket.numbers, draw.digits);
        const bool periodNoted =
            std::any_of(outcome.draws.begin(), outcome.draws.end(),
                        [&](const Draw& noted) { return noted.period == draw.period; });
        if (!periodNoted) {
            outcome.draws.push_back(draw);
        }
        if (stored.prizes.won() && !stored.announced) {
            outcome.newlyWon.push_back(stored.id);
        }
    }
    return outcome;
}

std::vector<Draw> drawsOf(const std::vector<std::string>& periods,
                          const std::vector<std::string>& digits) {
    std::vector<Draw> draws;
    const std::size_t count = std::min(periods.size(), digits.size());
    draws.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        draws.push_back({periods[i], digits[i]});
    }
    return draws;
}

} // namespace velmora::tickets
