#pragma once
// Watches the open connections of one HTTP server: refuses a new one beyond the total or
// per-address limit, and drops one whose request line and headers have not arrived by their
// deadline. The HTTP library offers only an inactivity time-out, which a sender of one byte
// every few seconds never reaches; this deadline bounds how long such a sender holds a
// connection. The deadline of a connection's first request runs from its opening, that of a
// later request from the end of the previous one plus the idle keep-alive time.
#include "service/address_key.h"
#include "service/metrics.h"
#include "service/refusal_log.h"

#include <sys/socket.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

namespace velmora::service {

struct ConnectionLimits {
    int maxConnections = 10'000;
    // Counted per address key (service/address_key.h): an IPv6 network of this many bits.
    int maxConnectionsPerAddress = 64;
    int ipv6PrefixBits = defaultIpv6PrefixBits;
    std::chrono::milliseconds headerDeadline{10'000};
    std::chrono::milliseconds keepAliveIdle{5'000};
};

// "127.0.0.1", "::1"; empty for other families.
std::string addressText(const sockaddr* address);

class ConnectionWatch {
public:
    // `metrics` may be null (the admin server is not counted).
    ConnectionWatch(ConnectionLimits limits, Metrics* metrics);
    ConnectionWatch(const ConnectionWatch&) = delete;
    ConnectionWatch& operator=(const ConnectionWatch&) = delete;
    ~ConnectionWatch();

    // Asked before a connection from `address` is accepted.
    bool admit(const sockaddr* address);
    // `key` names the connection until closed(); `socket` is its descriptor.
    void opened(const void* key, int socket, const sockaddr* address);
    void headersArrived(const void* key);
    void requestDone(const void* key);
    void closed(const void* key);

private:
    using Clock = std::chrono::steady_clock;
    struct Entry {
        int socket = -1;
        std::string address;
        sockaddr_storage peer{};
        Clock::time_point deadline;
        bool inRequest = false;
        bool dropped = false;
    };
    void sweep();
    void dropLate(Clock::time_point now);
    void refuse(const char* reason, const std::string& address);

    const ConnectionLimits limits_;
    Metrics* const metrics_;
    RefusalLog refusalLog_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::unordered_map<const void*, Entry> entries_;
    std::unordered_map<std::string, int> perAddress_;
    std::thread sweeper_;
};

} // namespace velmora::service
