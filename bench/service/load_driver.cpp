/*
 * Drives HTTP servers with blocking keep-alive connections. Connection::get sends one request,
 * reads until the end of the head, takes the status and Content-Length from it, waits for the
 * whole body, and leaves any later bytes in m_buffer for the next reply. drive runs one thread per
 * connection; all are released together by the go flag. Each thread warms up until start, then
 * times its requests until end into its own vector, so only the error count is shared. summarize
 * merges and sorts these vectors into percentiles.
 */
#include "load_driver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

namespace velmora::bench {

using Clock = std::chrono::steady_clock;

Endpoint endpointOf(const std::string& hostPort) {
    const auto colon = hostPort.rfind(':');
    return {hostPort.substr(0, colon), std::stoi(hostPort.substr(colon + 1))};
}

Connection::Connection(const Endpoint& endpoint) {
    m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(endpoint.port));
    inet_pton(AF_INET, endpoint.host.c_str(), &address.sin_addr);
    const int on = 1;
    setsockopt(m_socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // On a failed connect m_socket becomes -1, so ok() turns false and every later get fails in
    // sendAll.
    if (::connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(m_socket);
        m_socket = -1;
    }
}

Connection::~Connection() {
    if (m_socket >= 0) {
        ::close(m_socket);
    }
}

std::optional<int> Connection::get(const std::string& request) {
    if (!sendAll(request)) {
        return std::nullopt;
    }
    std::size_t headerEnd;
    while ((headerEnd = m_buffer.find("\r\n\r\n")) == std::string::npos) {
        if (!receive()) {
            return std::nullopt;
        }
    }
    // Offset 9 skips "HTTP/1.1 ", so "HTTP/1.1 200 OK" gives 200.
    const int status = std::atoi(m_buffer.c_str() + 9);
    std::size_t length = 0;
    // The match is case-sensitive and counts only inside the head. Without the header the body
    // length is 0, as for a 304 reply.
    const auto field = m_buffer.find("Content-Length: ");
    if (field != std::string::npos && field < headerEnd) {
        length = std::strtoul(m_buffer.c_str() + field + 16, nullptr, 10);
    }
    // With headerEnd 100 and length 50, the buffer must hold 154 bytes: the head, the empty line
    // and the body.
    while (m_buffer.size() < headerEnd + 4 + length) {
        if (!receive()) {
            return std::nullopt;
        }
    }
    m_lastHead = m_buffer.substr(0, headerEnd + 2);
    m_lastBody = m_buffer.substr(headerEnd + 4, length);
    // Only this reply is removed; bytes of a following reply stay in the buffer.
    m_buffer.erase(0, headerEnd + 4 + length);
    return status;
}

bool Connection::sendAll(const std::string& data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
        const auto n = ::send(m_socket, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

bool Connection::receive() {
    char chunk[16384];
    const auto n = ::recv(m_socket, chunk, sizeof chunk, 0);
    // recv returns 0 when the peer closes and a negative value on error; both fail the request.
    if (n <= 0) {
        return false;
    }
    m_buffer.append(chunk, static_cast<std::size_t>(n));
    return true;
}

namespace {
std::string requestFor(const Endpoint& endpoint, const std::string& target,
                       const std::string& headerLines) {
    // Each entry in headerLines must end in CRLF, and the final CRLF ends the head.
    return "GET " + target + " HTTP/1.1\r\nHost: " + endpoint.host + ":" +
           std::to_string(endpoint.port) + "\r\n" + headerLines + "\r\n";
}

Result summarize(std::vector<std::vector<double>>& latencies, long errors, double seconds) {
    std::vector<double> all;
    for (const auto& mine : latencies) {
        all.insert(all.end(), mine.begin(), mine.end());
    }
    std::sort(all.begin(), all.end());
    Result result;
    result.errors = errors;
    result.requests = static_cast<long>(all.size());
    if (!all.empty()) {
        // at(q) takes index floor(q·n), capped at n−1: with 1,000 samples p50 is index 500 and p99
        // is index 990.
        const auto at = [&](double q) {
            return all[std::min(all.size() - 1, static_cast<std::size_t>(q * all.size()))];
        };
        // The rate counts only accepted replies and divides by the requested seconds, not the time
        // that actually passed.
        result.requestsPerSecond = static_cast<double>(all.size()) / seconds;
        result.p50Ms = at(0.50);
        result.p99Ms = at(0.99);
        result.maxMs = all.back();
    }
    return result;
}
} // namespace

Result drive(const std::vector<Endpoint>& endpoints, const TargetSource& target, int connections,
             double seconds, const ReplyCheck& done, const std::string& headerLines) {
    std::vector<std::vector<double>> latencies(static_cast<std::size_t>(connections));
    std::atomic<long> errors{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> workers;
    // Threads warm up during these 200 ms; the timed window then lasts `seconds`.
    const auto start = Clock::now() + std::chrono::milliseconds(200);
    const auto end =
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    for (int c = 0; c < connections; ++c) {
        workers.emplace_back([&, c] {
            const Endpoint& endpoint = endpoints[static_cast<std::size_t>(c) % endpoints.size()];
            auto& mine = latencies[static_cast<std::size_t>(c)];
            // Reserving up front keeps reallocation out of the timed loop.
            mine.reserve(200'000);
            auto connection = std::make_unique<Connection>(endpoint);
            long sent = 0;
            while (!go) {
                std::this_thread::yield();
            }
            // Warm-up replies are ignored, and a connection that fails here is not replaced.
            while (Clock::now() < start) {
                // warm-up, not counted
                connection->get(requestFor(endpoint, target(c, sent++), headerLines));
            }
            while (true) {
                const auto before = Clock::now();
                if (before >= end) {
                    break;
                }
                const auto status =
                    connection->get(requestFor(endpoint, target(c, sent++), headerLines));
                const auto after = Clock::now();
                const bool counted =
                    status && (done ? done(*status, connection->lastBody()) : *status == 200);
                if (!counted) {
                    ++errors;
                    // A new connection is made only after a transport failure or a non-200 status;
                    // a 200 that `done` rejects keeps the connection.
                    if (!status || *status != 200) {
                        connection = std::make_unique<Connection>(endpoint);
                    }
                    continue;
                }
                mine.push_back(std::chrono::duration<double, std::milli>(after - before).count());
            }
        });
    }
    // go is set only after every thread exists, so all of them start sending together.
    go = true;
    for (auto& worker : workers) {
        worker.join();
    }
    return summarize(latencies, errors, seconds);
}

Result drive(const Endpoint& endpoint, const std::string& target, int connections, double seconds) {
    return drive(
        {endpoint}, [&target](int, long) { return target; }, connections, seconds);
}

void printHeader() {
    // These column widths match the row format in printRow.
    std::printf("%-36s %12s %9s %9s %9s %8s\n", "request", "requests/s", "p50 ms", "p99 ms",
                "max ms", "errors");
}

void printRow(const char* name, const Result& r) {
    std::printf("%-36s %12.0f %9.2f %9.2f %9.2f %8ld\n", name, r.requestsPerSecond, r.p50Ms,
                r.p99Ms, r.maxMs, r.errors);
}

} // namespace velmora::bench
