#pragma once
// A request as the handlers see it and the reply they fill in, free of any HTTP library.
#include <string>
#include <utility>
#include <vector>

namespace velmora::service {

struct HttpRequest {
    std::string method;
    std::string path;   // without the query
    std::string target; // path and query exactly as sent
    // Where the connection comes from ("127.0.0.1"); logins are throttled per address.
    std::string clientAddress;
    // The X-Real-IP header as sent; only a trusted proxy's counts (service/client_address.h).
    std::string realIp;
    // The If-None-Match header as sent: the entity tags a browser holds for the target.
    std::string ifNoneMatch;
    // The whole path, then the groups of the route's pattern.
    std::vector<std::string> matches;
};

struct HttpResponse {
    int status = 200;
    std::string contentType;
    std::string body;
    // More header fields (name, value), e.g. the browser pages' cache and security fields.
    std::vector<std::pair<std::string, std::string>> headers{};
};

// The body of a request the service could not answer now (failed, or its database away).
inline constexpr const char* serviceBusyText = "服务器繁忙，请稍后重试";

} // namespace velmora::service
