#pragma once
// Replies are UTF-8: plain text for the client's requests, HTML for the pages.
#include <httplib.h>

#include <string>

namespace velmora::service {

inline void replyText(httplib::Response& response, const std::string& body) {
    response.set_content(body, "text/plain; charset=utf-8");
}

inline void replyHtml(httplib::Response& response, const std::string& body) {
    response.set_content(body, "text/html; charset=utf-8");
}

} // namespace velmora::service
