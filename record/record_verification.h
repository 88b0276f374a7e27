#pragma once
// Checking a record entry against the commitments this client received for its period.
#include "record/record_reply.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

struct KeptCommitment {
    std::string digest;             // 64 lowercase hex digits
    std::int64_t receivedAtUtc = 0; // seconds since 1970-01-01 UTC
};

enum class Verdict {
    verified,      // a commitment received before the draw matches
    seenAfterDraw, // it matches, but this client only received it after the draw time
    noCommitment,  // this client never received a commitment for the period
    mismatch,      // the revealed text or nonce does not give the commitment received
};

// `kept`: every commitment received for the entry's period and `library`. When one arrived
// before the draw time, only those count: a later one cannot excuse a change.
Verdict verifyEntry(const RecordEntry& entry, int library, const std::vector<KeptCommitment>& kept);

} // namespace velmora
