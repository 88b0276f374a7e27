#pragma once
// Fetching the record: a service that does not offer the request answers 404, which is not a
// failure of the network but a service of another kind.
#include "protocol/encoding.h"
#include "protocol/record_reply.h"

#include <atomic>

namespace velmora {

enum class RecordOutcome { received, notOffered, failed };

struct RecordFetch {
    RecordOutcome outcome = RecordOutcome::failed;
    PredictionRecord record;
};

RecordFetch fetchPredictionRecord(const Text& url, const std::atomic<bool>* cancelled = nullptr);

} // namespace velmora
