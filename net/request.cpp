/*
 * Sends a GET through httpRequest with the cancel flag and log area, and turns reply bodies into
 * GBK text.
 */
#include "net/request.h"

#include "net/http_client.h"

namespace velmora {

Bytes fetchUrlBytes(const Text& url, const std::atomic<bool>* cancelled, NetLogArea area) {
    HttpExchange exchange;
    exchange.cancelled = cancelled;
    exchange.logArea = area;
    return httpRequest(url, exchange);
}

Text decodeReply(std::string_view body) {
    return utf8ToGbk(textOf(body));
}

} // namespace velmora
