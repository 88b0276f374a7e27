#pragma once
// Connections an attacker holds open against a server, kept at their number from one thread
// with epoll: a connection the server closes is opened again at once.
//   idle  - connects and sends nothing;
//   slow  - sends a request line, then one header line a second, never finishing;
//   flood - sends header lines as fast as the server reads them, without end.
// Each kind connects from its own loopback addresses (127.K.x.y), at most `perAddress` per
// address, so per-address limits see an attacker with many addresses.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace velmora::bench {

enum class HostileKind { idle, slow, flood };

struct HostileGroup {
    HostileKind kind;
    int count;
    int perAddress;
    int addressBlock; // the K of 127.K.x.y
};

class HostileClients {
public:
    HostileClients(std::string host, int port, std::vector<HostileGroup> groups);
    HostileClients(const HostileClients&) = delete;
    HostileClients& operator=(const HostileClients&) = delete;
    ~HostileClients();

    // Connections open at this moment, and how many the server closed so far.
    int open() const { return open_; }
    long closedByServer() const { return closedByServer_; }

private:
    struct Held;
    void run();

    std::string host_;
    int port_;
    std::vector<HostileGroup> groups_;
    std::atomic<bool> stopping_{false};
    std::atomic<int> open_{0};
    std::atomic<long> closedByServer_{0};
    std::thread thread_;
};

} // namespace velmora::bench
