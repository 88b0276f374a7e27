/*
 * Keeps a set of connections open against a server from one background thread, started by the
 * constructor and stopped by the destructor, which sets stopping_ and joins. The thread builds one
 * Held per requested connection and opens them all, then loops on epoll with a 20 ms timeout. Any
 * socket that ends, or any flood socket that receives data, is closed, counted in closedByServer_
 * and opened again at once under the same index. Between waits, slow sockets that are due get
 * their next line. open_ counts live sockets and can be read from other threads.
 */
#include "hostile_clients.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace velmora::bench {

namespace {
using Clock = std::chrono::steady_clock;

std::string sourceAddress(const HostileGroup& group, int index) {
    const int address = index / group.perAddress;
    return "127." + std::to_string(group.addressBlock) + "." + std::to_string(address / 250) + "." +
           std::to_string(address % 250 + 1);
}

const std::string requestStart = "GET / HTTP/1.1\r\nHost: bench\r\n";
// Each line is 9 + 100 + 2 = 111 bytes. The loop stops at 148 lines, or 16,428 bytes, because 147
// lines make only 16,317, which is below 16,384.
const std::string floodChunk = [] {
    std::string chunk;
    while (chunk.size() < 16384) {
        chunk += "X-Flood: " + std::string(100, 'f') + "\r\n";
    }
    return chunk;
}();
} // namespace

struct HostileClients::Held {
    HostileKind kind;
    std::string source;
    int socket = -1;
    bool started = false; // the request line is sent
    Clock::time_point nextLine;
};

HostileClients::HostileClients(std::string host, int port, std::vector<HostileGroup> groups)
    : host_(std::move(host)), port_(port), groups_(std::move(groups)), thread_([this] { run(); }) {}

HostileClients::~HostileClients() {
    stopping_ = true;
    thread_.join();
}

void HostileClients::run() {
    const int poller = epoll_create1(EPOLL_CLOEXEC);
    std::vector<Held> held;
    for (const auto& group : groups_) {
        for (int i = 0; i < group.count; ++i) {
            // Every Held is created before any socket opens, so the vector never grows afterwards.
            // The index stored in each epoll event therefore keeps pointing at the same entry.
            held.push_back({group.kind, sourceAddress(group, i), -1, false, Clock::now()});
        }
    }
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(static_cast<std::uint16_t>(port_));
    inet_pton(AF_INET, host_.c_str(), &server.sin_addr);

    // Binding before connect sets the source address that per-address limits see. The non-blocking
    // connect returns before the handshake finishes. Only flood sockets watch EPOLLOUT, since they
    // write whenever there is room. The first slow line is due 50 ms after opening.
    const auto openOne = [&](std::size_t index) {
        Held& h = held[index];
        h.socket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, h.source.c_str(), &local.sin_addr);
        ::bind(h.socket, reinterpret_cast<sockaddr*>(&local), sizeof local);
        ::connect(h.socket, reinterpret_cast<sockaddr*>(&server), sizeof server);
        epoll_event event{};
        event.events = EPOLLIN | EPOLLRDHUP | (h.kind == HostileKind::flood ? EPOLLOUT : 0u);
        event.data.u64 = index;
        epoll_ctl(poller, EPOLL_CTL_ADD, h.socket, &event);
        h.started = false;
        h.nextLine = Clock::now() + std::chrono::milliseconds(50);
        ++open_;
    };
    const auto closeOne = [&](std::size_t index) {
        Held& h = held[index];
        if (h.socket >= 0) {
            ::close(h.socket);
            h.socket = -1;
            --open_;
        }
    };
    // MSG_NOSIGNAL keeps a write to a socket the server has closed from raising SIGPIPE. The byte
    // count is used only to set started.
    const auto sendSome = [](Held& h, const std::string& bytes) {
        return ::send(h.socket, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    };

    for (std::size_t i = 0; i < held.size(); ++i) {
        openOne(i);
    }
    std::vector<epoll_event> events(1024);
    char sink[16384];
    while (!stopping_) {
        const int ready = epoll_wait(poller, events.data(), static_cast<int>(events.size()), 20);
        for (int e = 0; e < ready; ++e) {
            const auto index = static_cast<std::size_t>(events[e].data.u64);
            Held& h = held[index];
            // The socket may have been closed earlier in this same batch of events.
            if (h.socket < 0) {
                continue;
            }
            bool ended = (events[e].events & (EPOLLERR | EPOLLHUP | EPOLLRDHUP)) != 0;
            if (!ended && (events[e].events & EPOLLIN)) {
                // Zero from recv means the server closed its side. A flood socket ends on any
                // bytes at all, because any reply counts as a refusal.
                ended = ::recv(h.socket, sink, sizeof sink, MSG_DONTWAIT) <= 0 ||
                        h.kind == HostileKind::flood; // the flood's refusal: start again
            }
            if (!ended && (events[e].events & EPOLLOUT) && h.kind == HostileKind::flood) {
                if (!h.started) {
                    // The request line goes first, once per connection. A partial send of it is
                    // not retried.
                    h.started = sendSome(h, requestStart) > 0;
                }
                sendSome(h, floodChunk);
            }
            if (ended) {
                closeOne(index);
                ++closedByServer_;
                openOne(index);
            }
        }
        const auto now = Clock::now();
        for (auto& h : held) {
            // This is checked on every wake-up, so a line can go out up to about 20 ms after it is
            // due.
            if (h.kind != HostileKind::slow || h.socket < 0 || h.nextLine > now) {
                continue;
            }
            // Slow sockets send only header lines and never the empty line that ends a head, so
            // the request never completes.
            sendSome(h, h.started ? std::string("X-Slow: 1\r\n") : requestStart);
            h.started = true;
            h.nextLine = now + std::chrono::seconds(1);
        }
    }
    for (std::size_t i = 0; i < held.size(); ++i) {
        closeOne(i);
    }
    ::close(poller);
}

} // namespace velmora::bench
