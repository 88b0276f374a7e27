#pragma once
// A plain TCP connection to the service for tests that must control every byte and the source
// address (127.0.0.2 and so on are all loopback): slow senders, oversized headers, many
// connections from one address.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

namespace velmora::service::testing {

class RawConnection {
public:
    // Connects to "127.0.0.1:PORT" from `source` (any port).
    RawConnection(const std::string& hostPort, const std::string& source = "127.0.0.1") {
        socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, source.c_str(), &local.sin_addr);
        const auto colon = hostPort.rfind(':');
        sockaddr_in remote{};
        remote.sin_family = AF_INET;
        remote.sin_port = htons(static_cast<std::uint16_t>(std::stoi(hostPort.substr(colon + 1))));
        inet_pton(AF_INET, hostPort.substr(0, colon).c_str(), &remote.sin_addr);
        if (::bind(socket_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
            ::connect(socket_, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
            ::close(socket_);
            socket_ = -1;
        }
    }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;
    ~RawConnection() {
        if (socket_ >= 0) {
            ::close(socket_);
        }
    }

    bool connected() const { return socket_ >= 0; }

    // False once the peer has closed or reset the connection.
    bool send(const std::string& bytes) {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            const auto n = ::send(socket_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) {
                return false;
            }
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }

    // Whatever arrives until the peer closes or `patience` passes without a byte; `closed`
    // tells which.
    std::string receive(std::chrono::milliseconds patience, bool* closed = nullptr) {
        std::string data;
        bool ended = false;
        while (true) {
            pollfd waiting{socket_, POLLIN, 0};
            if (::poll(&waiting, 1, static_cast<int>(patience.count())) <= 0) {
                break;
            }
            char chunk[4096];
            const auto n = ::recv(socket_, chunk, sizeof chunk, 0);
            if (n <= 0) {
                ended = true;
                break;
            }
            data.append(chunk, static_cast<std::size_t>(n));
        }
        if (closed) {
            *closed = ended;
        }
        return data;
    }

    // Waits up to `limit` for the peer to close, reading and dropping what it sends.
    bool closedWithin(std::chrono::milliseconds limit) {
        bool closed = false;
        receive(limit, &closed);
        return closed;
    }

private:
    int socket_ = -1;
};

// The status of the first reply in `data`, 0 when there is none.
// A socket bound to a port of 127.0.0.1 (0: any free one) for as long as it lives, so a test
// can hold a port or find free ones.
class RawListener {
public:
    explicit RawListener(int port) {
        socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        socklen_t length = sizeof address;
        if (socket_ < 0 ||
            ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            if (socket_ >= 0) {
                ::close(socket_);
            }
            socket_ = -1;
            return;
        }
        port_ = ntohs(address.sin_port);
    }
    RawListener(const RawListener&) = delete;
    RawListener& operator=(const RawListener&) = delete;
    ~RawListener() {
        if (socket_ >= 0) {
            ::close(socket_);
        }
    }

    bool bound() const { return socket_ >= 0; }
    int port() const { return port_; }

private:
    int socket_ = -1;
    int port_ = 0;
};

inline int statusOf(const std::string& data) {
    return data.rfind("HTTP/1.", 0) == 0 && data.size() > 12 ? std::atoi(data.c_str() + 9) : 0;
}

// A whole GET that asks to close the connection after the reply.
inline std::string closingGet(const std::string& target) {
    return "GET " + target + " HTTP/1.1\r\nHost: test\r\nConnection: close\r\n\r\n";
}

} // namespace velmora::service::testing
