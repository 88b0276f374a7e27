#pragma once
// Finds the handler of a GET request by its path: fixed paths by lookup, patterns
// (service/route_pattern.h, matched segment by segment in linear time) in the order they were
// added. A path with a segment longer than any name the service has is not found before any
// pattern sees it.
//
// HEAD is answered as GET (the HTTP layer sends no body); a handler with effects beyond its
// reply (a visit counted, a prediction fixed) checks `isHead(request)` and leaves them out.
// Routes added with getOnly() (the member requests, which check passwords and move money)
// answer HEAD with 405 and do nothing.
#include "service/http_message.h"
#include "service/route_pattern.h"

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace velmora::service {

inline bool isHead(const HttpRequest& request) {
    return request.method == "HEAD";
}

class Router {
public:
    using Handler = std::function<void(const HttpRequest&, HttpResponse&)>;

    // No path segment of the service is longer; a longer one is answered 404 unmatched.
    static constexpr std::size_t maxSegmentBytes = 128;

    void get(const std::string& pattern, Handler handler);
    // GET only: HEAD gets 405 (the HTTP layer adds "Allow: GET").
    void getOnly(const std::string& pattern, Handler handler);

    // Runs the matching handler (404 when none) and returns the route's name for the metrics:
    // the pattern with its groups shown as "{}", or "unmatched".
    const std::string& dispatch(HttpRequest& request, HttpResponse& response) const;

private:
    struct Route {
        std::string name;
        Handler handler;
        bool headAllowed = true;
    };
    struct PatternRoute {
        RoutePattern pattern;
        Route route;
    };
    void add(const std::string& pattern, Handler handler, bool headAllowed);
    static void run(const Route& route, HttpRequest& request, HttpResponse& response);

    std::unordered_map<std::string, Route> fixed_;
    std::vector<PatternRoute> patterns_;
};

} // namespace velmora::service
