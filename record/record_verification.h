#pragma once
// Checking a record entry against what this client itself received and saw: the commitment it
// was given for the period with the recommendation text it was shown, and the moment it first
// saw the period drawn in a past-draw list. Nothing the record says about time or digits is
// believed where the client knows better.
#include "protocol/game.h"
#include "protocol/record_reply.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

struct KeptCommitment {
    std::string digest;             // 64 lowercase hex digits
    std::int64_t receivedAtUtc = 0; // seconds since 1970-01-01 UTC
    // The reply's bytes before the commitment record, as received: the text the member was
    // shown. Absent for commitments kept before the client kept it.
    std::optional<std::string> shownText;
};

// A period the client saw drawn in a past-draw list.
struct SeenDraw {
    std::string digits;
    std::int64_t firstSeenAtUtc = 0;
};

enum class Verdict {
    verified,      // received before the draw, the revealed text is the text shown, digest holds
    seenAfterDraw, // it matches, but this client only received it after the draw
    noCommitment,  // this client never received a commitment for the period
    mismatch,      // digest, text, draw time or drawn digits do not hold
    replaced,      // the service gave a different commitment for the period later (承诺被更换)
    noShownText,   // kept before the shown text was kept: cannot be verified
    unrevealed,    // drawn, committed, and left out of the record (已开奖未公开)
};
inline constexpr std::size_t verdictCount = 7;

// The draws take place at 20:30 Beijing time (UTC+8).
bool isDrawTimeOfDay(std::int64_t utcSeconds);

// `kept`: the commitments received for the entry's period and `library`, in the order they
// came; the first one counts. `seen`: the client's own sight of the period drawn, if any.
// `arrivedAtUtc`: when the record reached the client, by its own clock. `game`: the record's
// game, whose commitment formula the digest is checked by (protocol/game_commitment.h); the
// draw time, sighting and shown-text rules are the same for both games.
Verdict verifyEntry(const RecordEntry& entry, int library, const std::vector<KeptCommitment>& kept,
                    const std::optional<SeenDraw>& seen, std::int64_t arrivedAtUtc,
                    protocol::Game game = protocol::Game::original);

} // namespace velmora
