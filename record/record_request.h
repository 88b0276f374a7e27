#pragma once
// Fetching the record: a service that does not offer the request answers 404, which is not a
// failure of the network but a service of another kind.
#include "protocol/encoding.h"
#include "protocol/record_reply.h"

#include <atomic>
#include <functional>
#include <optional>

namespace velmora {

enum class RecordOutcome { received, notOffered, failed };

struct RecordFetch {
    RecordOutcome outcome = RecordOutcome::failed;
    PredictionRecord record;
};

RecordFetch fetchPredictionRecord(const Text& url, const std::atomic<bool>* cancelled = nullptr);

// The record at `url`, its body read by `readBody` (nothing when it is no record of the kind).
using RecordBodyReader = std::function<std::optional<PredictionRecord>(const Bytes& body)>;
RecordFetch fetchRecordWith(const Text& url, const std::atomic<bool>* cancelled,
                            const RecordBodyReader& readBody);

} // namespace velmora
