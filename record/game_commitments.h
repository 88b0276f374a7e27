#pragma once
// Keeping the commitment of a version-2 recommendation reply, the way the original game's
// replies are kept: for (game, period, library) with the time it arrived and the text the member
// was shown, which for version 2 is the canonical recommendation text the service commits to
// (protocol/recommendation_text.h), written again from the numbers the reply carried.
#include "record/commitment_store.h"

#include <cstdint>
#include <string_view>

namespace velmora {

// Keeps the reply's commitment for `library`, the library it was asked for; a reply that is no
// recommendation of `game` keeps nothing. False when something could not be written.
[[nodiscard]] bool keepGameCommitment(CommitmentStore& store, std::string_view replyBody,
                                      protocol::Game game, int library,
                                      std::int64_t receivedAtUtc);

// How many commitments the reply carries: 1 for a recommendation of `game`, else 0.
int gameCommitmentCount(std::string_view replyBody, protocol::Game game);

} // namespace velmora
