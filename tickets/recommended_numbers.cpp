#include "tickets/recommended_numbers.h"

#include "tickets/ticket_entry.h"

namespace velmora::tickets {

namespace {

std::optional<TicketNumbers> selectedDigits(std::string_view line) {
    std::array<std::string, positionCount> positions;
    std::size_t position = 0;
    for (const char c : line) {
        if (c == ' ') {
            continue;
        }
        if (position == positions.size()) {
            return std::nullopt;
        }
        positions[position++] = std::string(1, c);
    }
    return position == positions.size() ? parseNumbers(positions) : std::nullopt;
}

} // namespace

std::optional<TicketNumbers> numbersFromRecommendation(const RecommendationOnShow& shown,
                                                       bool levelOneAsMultiple) {
    return levelOneAsMultiple ? parseNumbers(shown.levelOne) : selectedDigits(shown.selectedLine);
}

} // namespace velmora::tickets
