#include "service/router.h"

#include <algorithm>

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

const std::string unmatched = "unmatched";
constexpr std::string_view segmentGroup = "([^/]+)";
} // namespace

// A group must be followed by the end or by "/", so that it always takes the whole segment
// and the scan never has to step back.
std::optional<Router::Pieces> Router::simplePieces(const std::string& pattern) {
    Pieces pieces;
    std::string text;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern.compare(i, segmentGroup.size(), segmentGroup) == 0) {
            if (!text.empty()) {
                pieces.push_back({std::move(text)});
                text.clear();
            }
            const std::size_t next = i + segmentGroup.size();
            if (next < pattern.size() && pattern[next] != '/') {
                return std::nullopt;
            }
            pieces.push_back({});
            i = next - 1;
        } else if (pattern[i] == '\\' && i + 1 < pattern.size() &&
                   std::string_view(".-/_").find(pattern[i + 1]) != std::string_view::npos) {
            text += pattern[++i];
        } else if (std::string_view("\\()[]{}*+?|^$.").find(pattern[i]) != std::string_view::npos) {
            return std::nullopt;
        } else {
            text += pattern[i];
        }
    }
    if (!text.empty()) {
        pieces.push_back({std::move(text)});
    }
    return pieces;
}

bool Router::matchPieces(const Pieces& pieces, std::string_view path,
                         std::vector<std::string>& groups) {
    groups.clear();
    groups.emplace_back(path);
    std::size_t at = 0;
    for (const Piece& piece : pieces) {
        if (piece.text.empty()) {
            const std::size_t end = std::min(path.find('/', at), path.size());
            if (end == at) {
                return false;
            }
            groups.emplace_back(path.substr(at, end - at));
            at = end;
        } else {
            if (path.compare(at, piece.text.size(), piece.text) != 0) {
                return false;
            }
            at += piece.text.size();
        }
    }
    return at == path.size();
}

void Router::get(const std::string& pattern, Handler handler) {
    if (isFixedPath(pattern)) {
        fixed_[pattern] = Route{pattern, std::move(handler)};
    } else {
        patterns_.push_back({std::regex(pattern), simplePieces(pattern),
                             Route{readableName(pattern), std::move(handler)}});
    }
}

const std::string& Router::dispatch(HttpRequest& request, HttpResponse& response) const {
    if (request.method == "GET" || request.method == "HEAD") {
        if (const auto found = fixed_.find(request.path); found != fixed_.end()) {
            request.matches = {request.path};
            found->second.handler(request, response);
            return found->second.name;
        }
        std::smatch groups;
        for (const auto& candidate : patterns_) {
            const bool matched = candidate.pieces
                                     ? matchPieces(*candidate.pieces, request.path, request.matches)
                                     : std::regex_match(request.path, groups, candidate.pattern);
            if (matched) {
                if (!candidate.pieces) {
                    request.matches.assign(groups.begin(), groups.end());
                }
                candidate.route.handler(request, response);
                return candidate.route.name;
            }
        }
    }
    request.matches.clear();
    response.status = 404;
    return unmatched;
}

} // namespace velmora::service
