/*
 * Runs one HTTP request for a record and classifies it. A 404 is notOffered whatever the body
 * holds, and a body that readBody accepts is received. Anything else stays at the default outcome,
 * failed. fetchPredictionRecord reads the original game's body through decodeReply and
 * parseRecordReply.
 */
#include "record/record_request.h"

#include "net/http_client.h"
#include "net/request.h"

namespace velmora {

RecordFetch fetchRecordWith(const Text& url, const std::atomic<bool>* cancelled,
                            const RecordBodyReader& readBody) {
    HttpExchange exchange;
    exchange.cancelled = cancelled;
    exchange.logArea = NetLogArea::record;
    const Bytes body = httpRequest(url, exchange);
    RecordFetch fetch;
    // Checked before the body is read, so a 404 page is never mistaken for a record.
    if (exchange.status == 404) {
        fetch.outcome = RecordOutcome::notOffered;
        return fetch;
    }
    if (auto record = readBody(body)) {
        fetch.outcome = RecordOutcome::received;
        fetch.record = std::move(*record);
    }
    return fetch;
}

RecordFetch fetchPredictionRecord(const Text& url, const std::atomic<bool>* cancelled) {
    return fetchRecordWith(url, cancelled,
                           [](const Bytes& body) { return parseRecordReply(decodeReply(body)); });
}

} // namespace velmora
