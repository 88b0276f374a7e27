#pragma once
// Fetching the record: a service that does not offer the request answers 404, which is not a
// failure of the network but a service of another kind.
#include "protocol/encoding.h"
#include "protocol/record_reply.h"

#include <atomic>
#include <string_view>

namespace velmora {

enum class RecordOutcome { received, notOffered, failed };

struct RecordFetch {
    RecordOutcome outcome = RecordOutcome::failed;
    PredictionRecord record;
};

// The status code of a response header block ("HTTP/1.1 404 Not Found"); 0 when there is none.
int responseStatus(std::string_view headerBlock);
RecordFetch fetchPredictionRecord(const Text& url, const std::atomic<bool>* cancelled = nullptr);

} // namespace velmora
