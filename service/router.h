#pragma once
// Finds the handler of a GET request by its path: fixed paths by lookup, patterns (regular
// expressions over the whole path) in the order they were added. A pattern made only of plain
// text and "([^/]+)" groups (every route the service has) is matched by a plain scan of the
// path's segments, which costs a small fraction of a regular expression match.
#include "service/http_message.h"

#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velmora::service {

class Router {
public:
    using Handler = std::function<void(const HttpRequest&, HttpResponse&)>;

    void get(const std::string& pattern, Handler handler);

    // Runs the matching handler (404 when none) and returns the route's name for the metrics:
    // the pattern with its groups shown as "{}", or "unmatched".
    const std::string& dispatch(HttpRequest& request, HttpResponse& response) const;

private:
    struct Route {
        std::string name;
        Handler handler;
    };
    // Plain text, or (empty `text`) one "([^/]+)" group: a whole path segment or its end.
    struct Piece {
        std::string text;
    };
    using Pieces = std::vector<Piece>;
    struct PatternRoute {
        std::regex pattern;
        std::optional<Pieces> pieces; // set when the pattern is that simple
        Route route;
    };
    static std::optional<Pieces> simplePieces(const std::string& pattern);
    static bool matchPieces(const Pieces& pieces, std::string_view path,
                            std::vector<std::string>& groups);
    std::unordered_map<std::string, Route> fixed_;
    std::vector<PatternRoute> patterns_;
};

} // namespace velmora::service
