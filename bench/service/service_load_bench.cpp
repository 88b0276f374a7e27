// Starts velmora-service with the 36-month demo library and drives it over loopback with
// persistent HTTP/1.1 connections, one thread each, reporting requests/s and latency
// percentiles per request kind; then, side by side in the same run:
//   - the recommendation against nginx serving the same bytes as a static file (the ratio);
//   - a page of the public record (100 entries) against nginx serving the same bytes, and the
//     browser's revalidation of it (304) against the recommendation;
//   - the same clients while 5,000 idle and 500 slow-header connections are held open;
//   - the service's peak resident memory while 64 connections send headers without end.
//
//   service_load_bench [--connections N] [--seconds S] [--url http://HOST:PORT]
//
// Without --url it starts its own service (the built binary, --demo, a temporary database).
#include "hostile_clients.h"
#include "load_driver.h"
#include "service/database.h"
#include "service/prediction_commitments.h"
#include "static_file_server.h"
#include "support/service_process.h"

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using namespace velmora::bench;

std::string bodyOf(const Endpoint& endpoint, const std::string& target) {
    Connection connection(endpoint);
    connection.get("GET " + target + " HTTP/1.1\r\nHost: bench\r\n\r\n");
    return connection.lastBody();
}

void compareWithNginx(const Endpoint& endpoint, const std::string& target, int connections,
                      double seconds) {
    const std::string body = bodyOf(endpoint, target);
    velmora::bench::StaticFileServer nginx(body);
    const Endpoint nginxEndpoint{"127.0.0.1", nginx.port()};
    std::printf("\n%s (%zu bytes) against nginx serving the same bytes\n", target.c_str(),
                body.size());
    const Result ours = drive(endpoint, target, connections, seconds);
    const Result theirs = drive(nginxEndpoint, nginx.target(), connections, seconds);
    printRow("velmora-service", ours);
    printRow("nginx, static file", theirs);
    std::printf("ratio velmora/nginx requests/s: %.2f (goal >= 0.8; p99 goal < 5 ms)\n",
                theirs.requestsPerSecond > 0 ? ours.requestsPerSecond / theirs.requestsPerSecond
                                             : 0.0);
}

// Folds the turn-th of several equal runs into `sum`: requests/s and errors as means, the
// percentiles as the worst turn's.
void add(Result& sum, const Result& turn, int index) {
    sum.requestsPerSecond = (sum.requestsPerSecond * index + turn.requestsPerSecond) / (index + 1);
    sum.p50Ms = std::max(sum.p50Ms, turn.p50Ms);
    sum.p99Ms = std::max(sum.p99Ms, turn.p99Ms);
    sum.maxMs = std::max(sum.maxMs, turn.maxMs);
    sum.errors += turn.errors;
    sum.requests += turn.requests;
}

// A page of the public record (100 entries) against nginx serving the same bytes, and the
// conditional request a browser repeats (answered 304) against the recommendation request.
void publicRecord(const Endpoint& endpoint, const std::string& page,
                  const std::string& recommendation, int connections, double seconds) {
    Connection probe(endpoint);
    probe.get("GET " + page + " HTTP/1.1\r\nHost: bench\r\n\r\n");
    const std::string body = probe.lastBody();
    const std::string& head = probe.lastHead();
    const auto tagAt = head.find("ETag: ");
    const std::string tag = tagAt == std::string::npos
                                ? ""
                                : head.substr(tagAt + 6, head.find("\r\n", tagAt) - tagAt - 6);
    velmora::bench::StaticFileServer nginx(body);
    const Endpoint nginxEndpoint{"127.0.0.1", nginx.port()};
    std::printf("\npublic record page (%zu bytes) against nginx serving the same bytes; the "
                "same page revalidated (If-None-Match: %s, 304) against the recommendation\n",
                body.size(), tag.c_str());
    // Each pair is measured in turns of a quarter of the time, so a machine whose load drifts
    // during the run weighs on both sides alike.
    Result ours, theirs, recommended, revalidated;
    for (int turn = 0; turn < 4; ++turn) {
        const double quarter = seconds / 4;
        add(ours, drive(endpoint, page, connections, quarter), turn);
        add(theirs, drive(nginxEndpoint, nginx.target(), connections, quarter), turn);
        add(recommended, drive(endpoint, recommendation, connections, quarter), turn);
        add(revalidated,
            drive(
                {endpoint}, [&page](int, long) { return page; }, connections, quarter,
                [](int status, const std::string&) { return status == 304; },
                "If-None-Match: " + tag + "\r\n"),
            turn);
    }
    printRow("record page, velmora-service", ours);
    printRow("record page, nginx static file", theirs);
    printRow("recommendation", recommended);
    printRow("record page, 304", revalidated);
    const auto ratio = [](const Result& a, const Result& b) {
        return b.requestsPerSecond > 0 ? a.requestsPerSecond / b.requestsPerSecond : 0.0;
    };
    std::printf("ratio record page velmora/nginx requests/s: %.2f (goal >= 0.5)\n",
                ratio(ours, theirs));
    std::printf("ratio 304/recommendation requests/s: %.2f (goal >= 0.9)\n",
                ratio(revalidated, recommended));
}

void waitForHeld(const velmora::bench::HostileClients& held, int count) {
    const auto until = Clock::now() + std::chrono::seconds(5);
    while (held.open() < count && Clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::this_thread::sleep_for(std::chrono::seconds(1)); // the server accepts them all
}

void underHeldConnections(const Endpoint& endpoint, const std::string& target, int connections,
                          double seconds) {
    using velmora::bench::HostileKind;
    std::printf("\nthe same %d clients while 5,000 idle and 500 slow-header connections are held"
                " open (re-opened when dropped)\n",
                connections);
    const Result alone = drive(endpoint, target, connections, seconds);
    velmora::bench::HostileClients held(
        endpoint.host, endpoint.port,
        {{HostileKind::idle, 5000, 60, 1}, {HostileKind::slow, 500, 60, 2}});
    waitForHeld(held, 5500);
    const int openBefore = held.open();
    const Result attacked = drive(endpoint, target, connections, seconds);
    printRow("recommendation, alone", alone);
    printRow("recommendation, beside held ones", attacked);
    std::printf("held open at start/end of the run: %d/%d; closed by the service meanwhile: %ld"
                " (goal: p99 < 20 ms, no errors)\n",
                openBefore, held.open(), held.closedByServer());
}

long residentKiB(pid_t pid, const char* field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) {
            return std::atol(line.c_str() + std::strlen(field));
        }
    }
    return 0;
}

void underHeaderFlood(const Endpoint& endpoint, const std::string& target, int connections,
                      double seconds, pid_t service) {
    using velmora::bench::HostileKind;
    std::printf("\n64 connections sending headers without end (re-opened when refused)\n");
    const long before = residentKiB(service, "VmRSS:");
    std::atomic<bool> sampling{true};
    std::atomic<long> peak{before};
    std::thread sampler([&] {
        while (sampling) {
            peak = std::max(peak.load(), residentKiB(service, "VmRSS:"));
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    Result attacked;
    long refusals = 0;
    {
        velmora::bench::HostileClients flood(endpoint.host, endpoint.port,
                                             {{HostileKind::flood, 64, 64, 3}});
        waitForHeld(flood, 64);
        attacked = drive(endpoint, target, connections, seconds);
        refusals = flood.closedByServer();
    }
    sampling = false;
    sampler.join();
    printRow("recommendation, beside the flood", attacked);
    std::printf("service resident memory: %.1f MiB before, peak %.1f MiB during the flood "
                "(goal < 150 MiB); flood connections refused: %ld\n",
                static_cast<double>(before) / 1024, static_cast<double>(peak.load()) / 1024,
                refusals);
}

// The held connections need descriptors beyond the usual soft limit of 1024.
void raiseDescriptorLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
    getrlimit(RLIMIT_NOFILE, &limit);
    if (limit.rlim_cur < 8192) {
        std::fprintf(stderr,
                     "only %ld descriptors allowed (ulimit -n); the held-connection run "
                     "needs about 6,000\n",
                     static_cast<long>(limit.rlim_cur));
    }
}

} // namespace

int main(int argc, char** argv) {
    int connections = 32;
    double seconds = 5;
    std::string url;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        if (name == "--connections") {
            connections = std::max(1, std::atoi(argv[i + 1]));
        } else if (name == "--seconds") {
            seconds = std::max(0.5, std::atof(argv[i + 1]));
        } else if (name == "--url") {
            url = argv[i + 1];
        }
    }
    raiseDescriptorLimit();
    std::unique_ptr<velmora::testing::ServiceProcess> service;
    // The demo commits 40 predictions; a service of our own gets a library of 100 for a full
    // page of the public record.
    std::string recordPage = "/record";
    if (url.empty()) {
        service = std::make_unique<velmora::testing::ServiceProcess>(velmora::testing::withDemo());
        url = service->baseUrl();
        velmora::service::Connection connection(service->databasePath());
        velmora::service::seedPredictionRecord(connection, 12, 100);
        recordPage = "/record?game=original&library=12";
    }
    const Endpoint endpoint = endpointOf(url.substr(url.find("//") + 2));

    const std::string index = "/soft/qelvarin/php/index.php?zh=&mm=1&sc=36";
    const struct {
        const char* name;
        std::string target;
    } kinds[] = {
        {"past draws, 36-month library", index},
        {"recommendation, 36-month library", index + "&kz=2"},
        {"recommendation, logged-in member",
         "/soft/qelvarin/php/index.php?zh=ZGVtbw==&mm=MTIzNDU=&sc=36&kz=2"},
        {"v2 recommendation, current game, 36 months",
         "/v2/games/current/recommendation?library=36"},
        {"v2 past draws, current game, 36 months", "/v2/games/current/draws?library=36"},
    };
    std::printf("velmora-service at %s, %d connections, %.1f s per kind\n", url.c_str(),
                connections, seconds);
    printHeader();
    for (const auto& kind : kinds) {
        const Result r = drive(endpoint, kind.target, connections, seconds);
        printRow(kind.name, r);
    }
    const std::string recommendation = kinds[1].target;
    compareWithNginx(endpoint, recommendation, connections, seconds);
    compareWithNginx(endpoint, kinds[3].target, connections, seconds);
    publicRecord(endpoint, recordPage, recommendation, connections, seconds);
    underHeldConnections(endpoint, recommendation, connections, seconds);
    if (service) {
        underHeaderFlood(endpoint, recommendation, connections, seconds, service->pid());
    }
    return 0;
}
