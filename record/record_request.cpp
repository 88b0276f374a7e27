#include "record/record_request.h"

#include "net/http_client.h"
#include "net/request.h"

#include <charconv>

namespace velmora {

int responseStatus(std::string_view headerBlock) {
    if (!headerBlock.starts_with("HTTP/")) {
        return 0;
    }
    const auto space = headerBlock.find(' ');
    if (space == std::string_view::npos || space + 4 > headerBlock.size()) {
        return 0;
    }
    int status = 0;
    const char* first = headerBlock.data() + space + 1;
    const auto [end, error] = std::from_chars(first, first + 3, status);
    return error == std::errc() && end == first + 3 ? status : 0;
}

RecordFetch fetchPredictionRecord(const Text& url, const std::atomic<bool>* cancelled) {
    HttpExchange exchange;
    exchange.cancelled = cancelled;
    const Bytes body = httpRequest(url, exchange);
    RecordFetch fetch;
    if (responseStatus(exchange.responseHeaders) == 404) {
        fetch.outcome = RecordOutcome::notOffered;
        return fetch;
    }
    if (auto record = parseRecordReply(decodeReply(body))) {
        fetch.outcome = RecordOutcome::received;
        fetch.record = std::move(*record);
    }
    return fetch;
}

} // namespace velmora
