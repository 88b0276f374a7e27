/*
 * Runs a single-threaded loopback TCP server for tests. A background thread polls the listener and
 * accepts one connection at a time. For each connection it reads the request, records the raw
 * bytes under the mutex, runs the test's script and then closes the socket. The destructor sets
 * stopping_, wakes any script blocked in holdOpen or pause through the condition variable, and
 * joins the thread. Connections are served strictly one after another, so a script that holds one
 * open leaves later clients waiting in the listen backlog.
 */
#include "scripted_socket_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace velmora::testing {
namespace {

// The accept loop rechecks stopping_ at least this often, which bounds how long the destructor
// waits when no connection is active.
constexpr int pollStepMs = 50;
constexpr int quietRequestMs = 2000; // a client silent this long has sent all it will

// Binding with port zero lets the kernel choose a free port, which getsockname then reports
// through port; throws if bind or listen fails.
int listeningSocket(int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 16) != 0) {
        ::close(fd);
        throw std::runtime_error("cannot listen on loopback");
    }
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

// Lowercases a copy of the head so that the header name matches in any case; the leading CRLF
// keeps the request line from matching. The offset 17 is the length of the searched text, and
// stoul skips the space and stops at the CR, so "...\r\nContent-Length: 5\r\n" gives 5. A missing
// header gives 0.
std::size_t contentLength(const std::string& head) {
    std::string lower(head);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    const auto at = lower.find("\r\ncontent-length:");
    return at == std::string::npos ? 0 : std::stoul(lower.substr(at + 17));
}

// The request head and as much body as it announces; stops early when the client goes quiet.
std::string readRequest(int socket) {
    std::string received;
    char buffer[65536];
    while (true) {
        // The request is complete once received holds the head, the blank line (4 bytes) and the
        // announced body. For example, a head ending at offset 40 with Content-Length 5 needs 49
        // bytes.
        const auto headEnd = received.find("\r\n\r\n");
        if (headEnd != std::string::npos &&
            received.size() >= headEnd + 4 + contentLength(received.substr(0, headEnd + 2))) {
            return received;
        }
        pollfd poller{socket, POLLIN, 0};
        // On a timeout or a poll error it returns what it has so far, which may be partial or
        // empty.
        if (::poll(&poller, 1, quietRequestMs) <= 0) {
            return received;
        }
        const auto count = ::recv(socket, buffer, sizeof buffer, 0);
        // Zero means the client closed its side in an orderly way; a negative value is an error,
        // and both end the read.
        if (count <= 0) {
            return received;
        }
        received.append(buffer, static_cast<std::size_t>(count));
    }
}

} // namespace

// Loops because send may write fewer bytes than asked. MSG_NOSIGNAL stops a client that has gone
// away from raising SIGPIPE, and on an error the rest of the bytes is silently dropped.
void ScriptedSocketServer::Connection::send(std::string_view bytes) const {
    while (!bytes.empty()) {
        const auto sent = ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0) {
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
}

// The predicate form returns at once if the stop came before the wait and ignores spurious
// wake-ups.
void ScriptedSocketServer::Connection::holdOpen() const {
    std::unique_lock lock(server_.mutex_);
    server_.stopped_.wait(lock, [this] { return server_.stopping_.load(); });
}

// wait_for with a predicate returns the predicate's value, so the negation is true only when the
// whole pause ran without a stop.
bool ScriptedSocketServer::Connection::pause(std::chrono::milliseconds length) const {
    std::unique_lock lock(server_.mutex_);
    return !server_.stopped_.wait_for(lock, length, [this] { return server_.stopping_.load(); });
}

// listener_ and port_ are set before the thread starts, so url() and port() are usable as soon as
// the constructor returns.
ScriptedSocketServer::ScriptedSocketServer(Script script) : script_(std::move(script)) {
    listener_ = listeningSocket(port_);
    thread_ = std::thread([this] { serve(); });
}

// stopping_ is set under the mutex so that a Connection which has just checked the predicate
// cannot miss the notify. The join then waits for any running script to return.
ScriptedSocketServer::~ScriptedSocketServer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stopped_.notify_all();
    thread_.join();
    ::close(listener_);
}

std::string ScriptedSocketServer::url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

// Returns a copy, so the caller can read it while the server thread appends.
std::vector<std::string> ScriptedSocketServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

// Uses poll with a timeout instead of a blocking accept so that the loop notices stopping_ within
// pollStepMs.
void ScriptedSocketServer::serve() {
    while (!stopping_) {
        pollfd poller{listener_, POLLIN, 0};
        if (::poll(&poller, 1, pollStepMs) <= 0) {
            continue;
        }
        const int socket = ::accept(listener_, nullptr, nullptr);
        if (socket >= 0) {
            handle(socket);
            ::close(socket);
        }
    }
}

// The request is stored before the script replies, so a test that has its reply already finds the
// request in requests(). Connection only borrows the socket; serve closes it after the script
// returns.
void ScriptedSocketServer::handle(int socket) {
    std::string request = readRequest(socket);
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
    }
    script_(Connection(socket, std::move(request), *this));
}

// The port is free once the socket is closed, but nothing reserves it afterwards.
int unusedLoopbackPort() {
    int port = 0;
    ::close(listeningSocket(port));
    return port;
}

// headerLines must end each of its lines with CRLF itself, and the lone CRLF that follows ends the
// head. For example, ("HTTP/1.1 200 OK", "", "ok") gives "HTTP/1.1 200 OK\r\nContent-Length:
// 2\r\n\r\nok".
std::string httpResponse(std::string_view statusLine, std::string_view headerLines,
                         std::string_view body) {
    std::string response(statusLine);
    response += "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
    response += headerLines;
    response += "\r\n";
    response += body;
    return response;
}

} // namespace velmora::testing
