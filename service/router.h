#pragma once
// Finds the handler of a GET request by its path: fixed paths by lookup, patterns (regular
// expressions over the whole path) in the order they were added.
#include "service/http_message.h"

#include <functional>
#include <regex>
#include <string>
#include <unordered_map>
#include <vector>

namespace velmora::service {

class Router {
public:
    using Handler = std::function<void(const HttpRequest&, HttpResponse&)>;

    void get(const std::string& pattern, Handler handler);

    // Runs the matching handler (404 when none) and returns the route's name for the metrics:
    // the pattern with its groups shown as "{}", or "unmatched".
    std::string dispatch(HttpRequest& request, HttpResponse& response) const;

private:
    struct Route {
        std::string name;
        Handler handler;
    };
    struct PatternRoute {
        std::regex pattern;
        Route route;
    };
    std::unordered_map<std::string, Route> fixed_;
    std::vector<PatternRoute> patterns_;
};

} // namespace velmora::service
