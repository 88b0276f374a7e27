// The service's router alone: the cost of finding (or not finding) the route of a hostile path
// grows in proportion to the path's length, never with its square. Each case runs over path
// lengths of 1 KB to 32 KB and Google Benchmark fits the growth ("BigO" row: expect N).
//   - router_statistics_digits: the whole router on "/soft/CODE/<N digits>.htm", the path that
//     once cost seconds (its long segment is refused before matching);
//   - pattern_statistics_digits: the statistics page's pattern on a long name of digits that
//     fails at its last character, without the router's length cap, so the matcher's own cost
//     is measured;
//   - router_many_segments: the whole router on a path of N/2 short segments.
#include "service/route_pattern.h"
#include "service/router.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using velmora::service::HttpRequest;
using velmora::service::HttpResponse;
using velmora::service::RoutePattern;
using velmora::service::Router;

constexpr const char* statisticsPattern = R"(/soft/([^/]+)/([A-Za-z0-9_]+[0-9.]*)\.html)";

Router serviceLikeRouter() {
    Router router;
    const auto nothing = [](const HttpRequest&, HttpResponse&) {};
    router.get("/payjs/fh.php", nothing);
    router.get(R"(/soft/([^/]+)/bbxx_win\.php)", nothing);
    router.get(R"(/soft/([^/]+)/php/index\.php)", nothing);
    router.get(R"(/soft/([^/]+)/php/zj\.php)", nothing);
    router.get(R"(/soft/([^/]+)/php/ycjg\.php)", nothing);
    router.get(R"(/soft/([^/]+)/download\.html)", nothing);
    router.get(statisticsPattern, nothing);
    return router;
}

void dispatchEach(benchmark::State& state, const std::string& path) {
    const Router router = serviceLikeRouter();
    for (auto _ : state) {
        HttpRequest request;
        request.method = "GET";
        request.path = path;
        HttpResponse response;
        benchmark::DoNotOptimize(router.dispatch(request, response));
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(path.size()));
}

void router_statistics_digits(benchmark::State& state) {
    dispatchEach(state, "/soft/qelvarin/" + std::string(state.range(0), '1') + ".htm");
}
BENCHMARK(router_statistics_digits)->RangeMultiplier(2)->Range(1 << 10, 1 << 15)->Complexity();

void router_many_segments(benchmark::State& state) {
    std::string path = "/soft";
    while (path.size() < static_cast<std::size_t>(state.range(0))) {
        path += "/1";
    }
    dispatchEach(state, path + ".htm");
}
BENCHMARK(router_many_segments)->RangeMultiplier(2)->Range(1 << 10, 1 << 15)->Complexity();

void pattern_statistics_digits(benchmark::State& state) {
    const RoutePattern pattern(statisticsPattern);
    // Digits, then ".a": the name fails only at its last character, after every digit was read.
    const std::string path = "/soft/qelvarin/" + std::string(state.range(0), '1') + ".a.html";
    for (auto _ : state) {
        benchmark::DoNotOptimize(pattern.match(path));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(pattern_statistics_digits)->RangeMultiplier(2)->Range(1 << 10, 1 << 15)->Complexity();

} // namespace

BENCHMARK_MAIN();
