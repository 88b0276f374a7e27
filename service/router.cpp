#include "service/router.h"

namespace velmora::service {

namespace {
// A pattern without groups, classes or repetition names one path; its dots are plain dots.
bool isFixedPath(const std::string& pattern) {
    return pattern.find_first_of("\\()[]{}*+?|^$") == std::string::npos;
}

// "/soft/([^/]+)/php/index\.php" reads "/soft/{}/php/index.php".
std::string readableName(const std::string& pattern) {
    std::string name;
    int depth = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '\\' && i + 1 < pattern.size()) {
            if (depth == 0) {
                name += pattern[++i];
            } else {
                ++i;
            }
        } else if (c == '(') {
            if (depth++ == 0) {
                name += "{}";
            }
        } else if (c == ')') {
            --depth;
        } else if (depth == 0) {
            name += c;
        }
    }
    return name;
}
} // namespace

void Router::get(const std::string& pattern, Handler handler) {
    if (isFixedPath(pattern)) {
        fixed_[pattern] = Route{pattern, std::move(handler)};
    } else {
        patterns_.push_back(
            {std::regex(pattern), Route{readableName(pattern), std::move(handler)}});
    }
}

std::string Router::dispatch(HttpRequest& request, HttpResponse& response) const {
    if (request.method == "GET" || request.method == "HEAD") {
        if (const auto found = fixed_.find(request.path); found != fixed_.end()) {
            request.matches = {request.path};
            found->second.handler(request, response);
            return found->second.name;
        }
        std::smatch groups;
        for (const auto& candidate : patterns_) {
            if (std::regex_match(request.path, groups, candidate.pattern)) {
                request.matches.assign(groups.begin(), groups.end());
                candidate.route.handler(request, response);
                return candidate.route.name;
            }
        }
    }
    response.status = 404;
    return "unmatched";
}

} // namespace velmora::service
