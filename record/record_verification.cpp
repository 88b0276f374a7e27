#include "record/record_verification.h"

#include <algorithm>

namespace velmora {

Verdict verifyEntry(const RecordEntry& entry, int library,
                    const std::vector<KeptCommitment>& kept) {
    if (kept.empty()) {
        return Verdict::noCommitment;
    }
    const std::string digest = commitmentDigest(entry.period, library, entry.text, entry.nonce);
    const auto receivedBeforeDraw = [&entry](const KeptCommitment& commitment) {
        return commitment.receivedAtUtc < entry.drawTimeUtc;
    };
    const auto matches = [&digest](const KeptCommitment& commitment) {
        return commitment.digest == digest;
    };
    if (std::any_of(kept.begin(), kept.end(), receivedBeforeDraw)) {
        return std::any_of(
                   kept.begin(), kept.end(),
                   [&](const KeptCommitment& c) { return receivedBeforeDraw(c) && matches(c); })
                   ? Verdict::verified
                   : Verdict::mismatch;
    }
    return std::any_of(kept.begin(), kept.end(), matches) ? Verdict::seenAfterDraw
                                                          : Verdict::mismatch;
}

} // namespace velmora
