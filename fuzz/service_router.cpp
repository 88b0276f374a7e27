// The service's router on any path: it always answers (no crash, no deep recursion), a segment
// longer than the limit is never matched, and a matched route's groups are pieces of the path in
// order. Long and repeated segments are in the corpus and dictionary: such paths once overflowed
// the stack of a backtracking matcher.
#include "fuzz/fuzz_support.h"
#include "service/router.h"

using namespace velmora::service;

namespace {

const Router& serviceLikeRouter() {
    static const Router router = [] {
        Router r;
        const auto nothing = [](const HttpRequest&, HttpResponse&) {};
        r.getOnly("/payjs/dl.php", nothing);
        r.get("/news/80.html", nothing);
        r.get(R"(/soft/([^/]+)/bbxx_win\.php)", nothing);
        r.get(R"(/soft/([^/]+)/php/index\.php)", nothing);
        r.get(R"(/soft/([^/]+)/download\.html)", nothing);
        r.get(R"(/soft/([^/]+)/([A-Za-z0-9_]+[0-9.]*)\.html)", nothing);
        return r;
    }();
    return router;
}

bool hasSegmentLongerThan(std::string_view path, std::size_t limit) {
    std::size_t run = 0;
    for (const char c : path) {
        run = c == '/' ? 0 : run + 1;
        if (run > limit) {
            return true;
        }
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = velmora::fuzz::bytesOf(data, size);
    // The first byte picks the method, the rest is the path.
    HttpRequest request;
    request.method = !input.empty() && (input[0] & 1) ? "HEAD" : "GET";
    request.path = std::string(input.empty() ? input : input.substr(1));
    HttpResponse response;
    const std::string& route = serviceLikeRouter().dispatch(request, response);
    if (route == "unmatched") {
        FUZZ_CHECK(response.status == 404);
        return 0;
    }
    FUZZ_CHECK(!hasSegmentLongerThan(request.path, Router::maxSegmentBytes));
    FUZZ_CHECK(!request.matches.empty() && request.matches[0] == request.path);
    std::size_t at = 0;
    for (std::size_t i = 1; i < request.matches.size(); ++i) {
        const auto found = request.path.find(request.matches[i], at);
        FUZZ_CHECK(found != std::string::npos);
        FUZZ_CHECK(request.matches[i].find('/') == std::string::npos);
        at = found + request.matches[i].size();
    }
    return 0;
}
