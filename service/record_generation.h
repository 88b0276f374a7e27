#pragma once
// What the public record pages are computed from, as two counters the pages are cached by:
// the draws generation (draws.h) and the record generation, which grows by one whenever a new
// commitment is stored. Both live in the meta table, so every instance on a shared database
// sees the same state and gives the same entity tag for the same page.
#include "service/database.h"

#include <cstdint>
#include <string>

namespace velmora::service {

struct RecordState {
    std::int64_t draws = 0;
    std::int64_t commitments = 0;
    bool operator==(const RecordState&) const = default;
};

// One query, cheap enough to ask on every page request.
RecordState recordState(Connection& connection);

// Inside the transaction that stores a new commitment.
void advanceRecordGeneration(Connection& connection);

} // namespace velmora::service
