// Starts velmora-service with the 36-month demo library and drives it over loopback with
// persistent HTTP/1.1 connections, one thread each, reporting requests/s and latency
// percentiles per request kind; then, side by side in the same run:
//   - the recommendation against nginx serving the same bytes as a static file (the ratio);
//   - the same clients while 5,000 idle and 500 slow-header connections are held open;
//   - the service's peak resident memory while 64 connections send headers without end.
//
//   service_load_bench [--connections N] [--seconds S] [--url http://HOST:PORT]
//
// Without --url it starts its own service (the built binary, --demo, a temporary database).
#include "hostile_clients.h"
#include "static_file_server.h"
#include "support/service_process.h"

#include <sys/resource.h>

#include <fstream>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Endpoint {
    std::string host;
    int port = 0;
};

// One keep-alive connection that sends GETs and reads replies with a Content-Length.
class Connection {
public:
    explicit Connection(const Endpoint& endpoint) {
        socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(endpoint.port));
        inet_pton(AF_INET, endpoint.host.c_str(), &address.sin_addr);
        const int on = 1;
        setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        if (::connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(socket_);
            socket_ = -1;
        }
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() {
        if (socket_ >= 0) {
            ::close(socket_);
        }
    }
    bool ok() const { return socket_ >= 0; }
    const std::string& lastBody() const { return lastBody_; }

    // The status code, or nothing when the connection failed.
    std::optional<int> get(const std::string& request) {
        if (!sendAll(request)) {
            return std::nullopt;
        }
        std::size_t headerEnd;
        while ((headerEnd = buffer_.find("\r\n\r\n")) == std::string::npos) {
            if (!receive()) {
                return std::nullopt;
            }
        }
        const int status = std::atoi(buffer_.c_str() + 9);
        std::size_t length = 0;
        const auto field = buffer_.find("Content-Length: ");
        if (field != std::string::npos && field < headerEnd) {
            length = std::strtoul(buffer_.c_str() + field + 16, nullptr, 10);
        }
        while (buffer_.size() < headerEnd + 4 + length) {
            if (!receive()) {
                return std::nullopt;
            }
        }
        lastBody_ = buffer_.substr(headerEnd + 4, length);
        buffer_.erase(0, headerEnd + 4 + length);
        return status;
    }

private:
    bool sendAll(const std::string& data) {
        std::size_t sent = 0;
        while (sent < data.size()) {
            const auto n = ::send(socket_, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) {
                return false;
            }
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }
    bool receive() {
        char chunk[16384];
        const auto n = ::recv(socket_, chunk, sizeof chunk, 0);
        if (n <= 0) {
            return false;
        }
        buffer_.append(chunk, static_cast<std::size_t>(n));
        return true;
    }

    int socket_ = -1;
    std::string buffer_;
    std::string lastBody_;
};

struct Result {
    double requestsPerSecond = 0;
    double p50Ms = 0, p99Ms = 0, maxMs = 0;
    long errors = 0;
    long requests = 0;
};

Result drive(const Endpoint& endpoint, const std::string& target, int connections, double seconds) {
    const std::string request = "GET " + target + " HTTP/1.1\r\nHost: " + endpoint.host + ":" +
                                std::to_string(endpoint.port) + "\r\n\r\n";
    std::vector<std::vector<double>> latencies(static_cast<std::size_t>(connections));
    std::atomic<long> errors{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> workers;
    const auto start = Clock::now() + std::chrono::milliseconds(200);
    const auto end =
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    for (int c = 0; c < connections; ++c) {
        workers.emplace_back([&, c] {
            auto& mine = latencies[static_cast<std::size_t>(c)];
            mine.reserve(200'000);
            auto connection = std::make_unique<Connection>(endpoint);
            while (!go) {
                std::this_thread::yield();
            }
            while (Clock::now() < start) {
                connection->get(request); // warm-up, not counted
            }
            while (true) {
                const auto before = Clock::now();
                if (before >= end) {
                    break;
                }
                const auto status = connection->get(request);
                const auto after = Clock::now();
                if (!status || *status != 200) {
                    ++errors;
                    connection = std::make_unique<Connection>(endpoint);
                    continue;
                }
                mine.push_back(std::chrono::duration<double, std::milli>(after - before).count());
            }
        });
    }
    go = true;
    for (auto& worker : workers) {
        worker.join();
    }
    std::vector<double> all;
    for (const auto& mine : latencies) {
        all.insert(all.end(), mine.begin(), mine.end());
    }
    std::sort(all.begin(), all.end());
    Result result;
    result.errors = errors;
    result.requests = static_cast<long>(all.size());
    if (!all.empty()) {
        const auto at = [&](double q) {
            return all[std::min(all.size() - 1, static_cast<std::size_t>(q * all.size()))];
        };
        result.requestsPerSecond = static_cast<double>(all.size()) / seconds;
        result.p50Ms = at(0.50);
        result.p99Ms = at(0.99);
        result.maxMs = all.back();
    }
    return result;
}

void printRow(const char* name, const Result& r) {
    std::printf("%-36s %12.0f %9.2f %9.2f %9.2f %8ld\n", name, r.requestsPerSecond, r.p50Ms,
                r.p99Ms, r.maxMs, r.errors);
}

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
    std::printf("\nrecommendation (%zu bytes) against nginx serving the same bytes\n", body.size());
    const Result ours = drive(endpoint, target, connections, seconds);
    const Result theirs = drive(nginxEndpoint, nginx.target(), connections, seconds);
    printRow("velmora-service", ours);
    printRow("nginx, static file", theirs);
    std::printf("ratio velmora/nginx requests/s: %.2f (goal >= 0.8; p99 goal < 5 ms)\n",
                theirs.requestsPerSecond > 0 ? ours.requestsPerSecond / theirs.requestsPerSecond
                                             : 0.0);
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

Endpoint endpointOf(const std::string& hostPort) {
    const auto colon = hostPort.rfind(':');
    return {hostPort.substr(0, colon), std::stoi(hostPort.substr(colon + 1))};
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
    if (url.empty()) {
        service = std::make_unique<velmora::testing::ServiceProcess>(velmora::testing::withDemo());
        url = service->baseUrl();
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
    };
    std::printf("velmora-service at %s, %d connections, %.1f s per kind\n", url.c_str(),
                connections, seconds);
    std::printf("%-36s %12s %9s %9s %9s %8s\n", "request", "requests/s", "p50 ms", "p99 ms",
                "max ms", "errors");
    for (const auto& kind : kinds) {
        const Result r = drive(endpoint, kind.target, connections, seconds);
        printRow(kind.name, r);
    }
    const std::string recommendation = kinds[1].target;
    compareWithNginx(endpoint, recommendation, connections, seconds);
    underHeldConnections(endpoint, recommendation, connections, seconds);
    if (service) {
        underHeaderFlood(endpoint, recommendation, connections, seconds, service->pid());
    }
    return 0;
}
