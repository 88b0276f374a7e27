/*
 * Judges one record entry against the commitments the client kept and its own sighting of the
 * draw. The first verdict that applies wins, in this order: draw facts, no commitment, replaced
 * commitment, digest, shown text, then timing.
 */
#include "record/record_verification.h"

#include "protocol/game_commitment.h"

#include <algorithm>

namespace velmora {

namespace {
// A draw time must fall exactly at drawSecondOfDay past midnight at UTC+8: 12:30:00 UTC is 45000 +
// 28800 = 73800 seconds, which matches.
constexpr std::int64_t beijingOffset = 8 * 3600;
constexpr std::int64_t drawSecondOfDay = 20 * 3600 + 30 * 60;
constexpr std::int64_t secondsPerDay = 86400;

// What the record says about the draw against what the client knows itself.
bool drawFactsHold(const RecordEntry& entry, const std::optional<SeenDraw>& seen,
                   std::int64_t arrivedAtUtc) {
    if (!isDrawTimeOfDay(entry.drawTimeUtc) || entry.drawTimeUtc > arrivedAtUtc) {
        return false;
    }
    // A draw time later than the client's first sighting, or digits that differ from the seen
    // ones, contradict what the client saw itself.
    if (seen && (entry.drawTimeUtc > seen->firstSeenAtUtc || entry.digits != seen->digits)) {
        return false;
    }
    return true;
}
} // namespace

bool isDrawTimeOfDay(std::int64_t utcSeconds) {
    const std::int64_t local = utcSeconds + beijingOffset;
    // The double modulo keeps the remainder non-negative for times before 1970, where % on a
    // negative value gives a negative result.
    return ((local % secondsPerDay) + secondsPerDay) % secondsPerDay == drawSecondOfDay;
}

Verdict verifyEntry(const RecordEntry& entry, int library, const std::vector<KeptCommitment>& kept,
                    const std::optional<SeenDraw>& seen, std::int64_t arrivedAtUtc,
                    protocol::Game game) {
    if (!drawFactsHold(entry, seen, arrivedAtUtc)) {
        return Verdict::mismatch;
    }
    if (kept.empty()) {
        return Verdict::noCommitment;
    }
    const KeptCommitment& first = kept.front();
    // Every kept commitment of the period must share the first's digest; one that differs is
    // reported before any digest is computed.
    const bool changedItsWord =
        std::any_of(kept.begin(), kept.end(),
                    [&first](const KeptCommitment& c) { return c.digest != first.digest; });
    if (changedItsWord) {
        return Verdict::replaced;
    }
    const std::string digest =
        game == protocol::Game::original
            ? commitmentDigest(entry.period, library, entry.text, entry.nonce)
            : protocol::gameCommitmentDigest(game, entry.period, library, entry.text, entry.nonce);
    if (digest != first.digest) {
        return Verdict::mismatch;
    }
    if (first.shownText && *first.shownText != entry.text) {
        return Verdict::mismatch;
    }
    // The entry counts as late when its commitment arrived at or after the stated draw time, or at
    // or after the client first saw the draw.
    const bool late = first.receivedAtUtc >= entry.drawTimeUtc ||
                      (seen && first.receivedAtUtc >= seen->firstSeenAtUtc);
    if (late) {
        return Verdict::seenAfterDraw;
    }
    // Without a kept shown text, the digest matches but what the member saw cannot be compared.
    return first.shownText ? Verdict::verified : Verdict::noShownText;
}

} // namespace velmora
