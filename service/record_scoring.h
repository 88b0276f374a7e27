#pragma once
// How a revealed prediction of the public record fared against its draw, for either game: the
// selected number of each position beside the drawn one. The original game's text is read as
// the original reply always was; the current game's is the canonical text
// (protocol/recommendation_text.h), its last position running over 0-14.
#include "protocol/game.h"

#include <string>
#include <string_view>
#include <vector>

namespace velmora::service {

struct EntryScore {
    std::vector<std::string> selected; // per position, as shown; "-" where the text has none
    std::vector<std::string> drawn;    // per position, as shown ("12", not the stored 'c')
    std::string hitPositions;          // per position '1' for a hit, '0' for a miss
    int selectedHits = 0;
};

// `storedDigits`: the draw as stored (service/draw_numbers.h).
EntryScore scoreEntry(protocol::Game game, std::string_view text, std::string_view storedDigits);

} // namespace velmora::service
