/*
 * Matches stored tickets to draws by period and recounts their prizes in place. checkTickets first
 * keys each checkable draw's codes by period, then walks the tickets of the given game. The
 * outcome notes each checked period once and the ids of unannounced winners.
 */
#include "tickets/ticket_check.h"

#include "tickets/game_numbers.h"

#include <algorithm>
#include <unordered_map>

namespace velmora::tickets {

namespace {

// The draw's numbers as codes; the original game's only as the seven digits it always took.
std::optional<std::string> checkableCodes(protocol::Game game, const std::string& digits) {
    if (game == protocol::Game::original) {
        // An original-game draw is kept as its own digits once isCheckableDraw accepts it. Other
        // games take whatever drawCodes gives.
        return isCheckableDraw(digits) ? std::optional<std::string>(digits) : std::nullopt;
    }
    return drawCodes(game, digits);
}

} // namespace

CheckOutcome checkTickets(std::vector<StoredTicket>& tickets, const std::vector<Draw>& draws,
                          protocol::Game game) {
    // Each period's draw as codes.
    std::unordered_map<std::string, Draw> drawOfPeriod;
    for (const Draw& draw : draws) {
        if (const auto codes = checkableCodes(game, draw.digits)) {
            // emplace keeps the first draw of a period, so a later duplicate in `draws` is
            // ignored.
            drawOfPeriod.emplace(draw.period, Draw{draw.period, *codes});
        }
    }
    CheckOutcome outcome;
    outcome.game = game;
    for (StoredTicket& stored : tickets) {
        const auto found = drawOfPeriod.find(stored.ticket.period);
        if (stored.ticket.game != game || found == drawOfPeriod.end() ||
            stored.drawnDigits == found->second.digits) {
            continue;
        }
        const Draw& codes = found->second;
        // The outcome carries the draw as drawText shows it, while the ticket stores the raw
        // codes.
        const Draw draw{codes.period, drawText(codes.digits)};
        stored.drawnDigits = codes.digits;
        stored.prizes = countPrizes(game, stored.ticket.numbers, codes.digits);
        const bool periodNoted =
            std::any_of(outcome.draws.begin(), outcome.draws.end(),
                        [&](const Draw& noted) { return noted.period == draw.period; });
        if (!periodNoted) {
            outcome.draws.push_back(draw);
        }
        if (stored.prizes.won() && !stored.announced) {
            // announced is not set here; a winner stays eligible for newlyWon until the caller
            // marks it.
            outcome.newlyWon.push_back(stored.id);
        }
    }
    return outcome;
}

std::vector<Draw> drawsOf(const std::vector<std::string>& periods,
                          const std::vector<std::string>& digits) {
    std::vector<Draw> draws;
    // Extra entries of the longer list are dropped.
    const std::size_t count = std::min(periods.size(), digits.size());
    draws.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        draws.push_back({periods[i], digits[i]});
    }
    return draws;
}

} // namespace velmora::tickets
