#pragma once
// A ticket's numbers taken from the recommendation on show in the main window.
#include "tickets/ticket.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::tickets {

struct RecommendationOnShow {
    std::string selectedLine;                          // "1 2 3 4 5 6 7" once recommended
    std::array<std::string, positionCount> levelOne{}; // each position's level-one group
};

// The selected digit of each position, or with `levelOneAsMultiple` each position's level-one
// group as a 复式; nothing while no whole recommendation is on show.
// In the current game the numbers are separated by spaces ("3 4 1 6 9 7 12", "10 12 3").
std::optional<TicketNumbers>
numbersFromRecommendation(const RecommendationOnShow& shown, bool levelOneAsMultiple,
                          protocol::Game game = protocol::Game::original);

} // namespace velmora::tickets
