#pragma once
// Replies are UTF-8: plain text for the client's requests, HTML for the pages.
#include "service/http_message.h"

#include <string>

namespace velmora::service {

inline void replyText(HttpResponse& response, const std::string& body) {
    response.contentType = "text/plain; charset=utf-8";
    response.body = body;
}

inline void replyHtml(HttpResponse& response, const std::string& body) {
    response.contentType = "text/html; charset=utf-8";
    response.body = body;
}

} // namespace velmora::service
