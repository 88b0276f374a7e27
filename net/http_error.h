#pragma once
// Why an HTTP exchange failed, as libcurl tells it: its result code and its message. A zero code
// is a transfer that went through, whatever the HTTP status of its response.
#include "protocol/encoding.h"

namespace velmora {

struct HttpError {
    int code = 0; // a CURLcode; 0 (CURLE_OK) when nothing went wrong
    Text message; // what went wrong, in curl's words or the client's own; empty when nothing did

    explicit operator bool() const { return code != 0; }
};

} // namespace velmora
