#include "net/http_client.h"

namespace velmora {

Bytes httpRequest(const Text&, HttpExchange&) { return {}; }

Text fetchText(const Text& url) {
    HttpExchange exchange;
    return textOf(httpRequest(url, exchange));
}

} // namespace velmora
