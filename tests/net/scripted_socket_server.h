#pragma once
// A loopback TCP server that hands each connection to a script, for exchanges an ordinary HTTP
// server library cannot stage: the exact request bytes, malformed or stalled replies.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace velmora::testing {

class ScriptedSocketServer {
public:
    class Connection {
    public:
        Connection(int socket, std::string request, ScriptedSocketServer& server)
            : socket_(socket), request_(std::move(request)), server_(server) {}
        const std::string& request() const { return request_; }
        void send(std::string_view bytes) const;
        // Keeps the connection open and silent until the server is stopped.
        void holdOpen() const;
        // Keeps it open and silent for a while; false when the server is stopping.
        bool pause(std::chrono::milliseconds length) const;

    private:
        int socket_;
        std::string request_;
        ScriptedSocketServer& server_;
    };
    using Script = std::function<void(const Connection&)>;

    explicit ScriptedSocketServer(Script script);
    ~ScriptedSocketServer();
    ScriptedSocketServer(const ScriptedSocketServer&) = delete;
    ScriptedSocketServer& operator=(const ScriptedSocketServer&) = delete;

    int port() const { return port_; }
    std::string url(std::string_view path) const;
    // The raw bytes of every request received so far, in order.
    std::vector<std::string> requests() const;

private:
    void serve();
    void handle(int socket);

    Script script_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::condition_variable stopped_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

// A loopback port nothing listens on (bound once, then released).
int unusedLoopbackPort();

// A complete HTTP/1.1 response with a Content-Length for `body`.
std::string httpResponse(std::string_view statusLine, std::string_view headerLines,
                         std::string_view body);

} // namespace velmora::testing
