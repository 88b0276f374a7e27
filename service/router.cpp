/*
 * Registers handlers under fixed paths or compiled patterns and dispatches GET and HEAD requests
 * to them. An exact lookup of fixed paths comes first; patterns are then tried in the order added,
 * and the first match wins. dispatch fills request.matches with the whole path followed by the
 * group texts, and returns a name that outlives the call.
 */
#include "service/router.h"

namespace velmora::service {

namespace {
// A pattern without groups, classes or repetition names one path; its dots are plain dots.
bool isFixedPath(const std::string& pattern) {
    // '.' is absent from the set, so "/site.css" is fixed while "/a\.b" goes to RoutePattern.
    return pattern.find_first_of("\\()[]{}*+?|^$") == std::string::npos;
}

bool hasOverlongSegment(std::string_view path) {
    std::size_t start = 0;
    // "<=" lets a trailing slash produce a final empty segment; the loop ends once start passes
    // the path's end.
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (end - start > Router::maxSegmentBytes) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

const std::string unmatched = "unmatched";
} // namespace

void Router::get(const std::string& pattern, Handler handler) {
    add(pattern, std::move(handler), true);
}

void Router::getOnly(const std::string& pattern, Handler handler) {
    add(pattern, std::move(handler), false);
}

void Router::add(const std::string& pattern, Handler handler, bool headAllowed) {
    if (isFixedPath(pattern)) {
        // Adding the same fixed path again replaces the earlier route.
        fixed_[pattern] = Route{pattern, std::move(handler), headAllowed};
    } else {
        // RoutePattern throws on a pattern outside its form, so a bad route fails when it is
        // added.
        RoutePattern compiled(pattern);
        std::string name = compiled.name();
        patterns_.push_back(
            {std::move(compiled), Route{std::move(name), std::move(handler), headAllowed}});
    }
}

void Router::run(const Route& route, HttpRequest& request, HttpResponse& response) {
    if (isHead(request) && !route.headAllowed) {
        response.status = 405;
        return;
    }
    route.handler(request, response);
}

const std::string& Router::dispatch(HttpRequest& request, HttpResponse& response) const {
    if ((request.method == "GET" || isHead(request)) && !hasOverlongSegment(request.path)) {
        if (const auto found = fixed_.find(request.path); found != fixed_.end()) {
            // matches[0] is always the whole path, so group texts start at index 1.
            request.matches = {request.path};
            run(found->second, request, response);
            return found->second.name;
        }
        for (const auto& candidate : patterns_) {
            if (auto groups = candidate.pattern.match(request.path)) {
                request.matches.assign(1, request.path);
                request.matches.insert(request.matches.end(), groups->begin(), groups->end());
                run(candidate.route, request, response);
                return candidate.route.name;
            }
        }
    }
    // Other methods, overlong segments and paths that match nothing all end here with no matches
    // and a 404, not 405.
    request.matches.clear();
    response.status = 404;
    // unmatched lives at namespace scope, so the returned reference stays valid.
    return unmatched;
}

} // namespace velmora::service
