#pragma once
// The HTTP layer: libmicrohttpd with epoll and its own pool of threads, so an idle or slow
// connection costs memory, never a thread. Requests go to one handler as HttpRequest and come
// back as HttpResponse; the handler runs on a pool thread.
#include "service/connection_watch.h"
#include "service/http_message.h"
#include "service/metrics.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

struct MHD_Daemon;

namespace velmora::service {

struct HttpLimits {
    int threads = 16;
    ConnectionLimits connections;
    // Bounds the request line plus headers of one connection; a larger one is answered 431
    // (or 414 for a long request line) and the connection closed.
    std::size_t maxHeaderBytes = 32 * 1024;
    int listenBacklog = 1024;
};

class HttpServer {
public:
    using Handler = std::function<void(HttpRequest&, HttpResponse&)>;

    // `metrics` (may be null) counts connections and refusals.
    HttpServer(HttpLimits limits, Handler handler, Metrics* metrics);
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;
    ~HttpServer();

    // Binds HOST:PORT (port 0: a free one) and listens; the bound port, or nothing with
    // `error` set. Connections wait in the backlog until start().
    std::optional<int> listen(const std::string& host, int port, std::string& error);
    // Serves the listening socket from the pool's threads.
    bool start(std::string& error);
    // Closes the listening socket and every connection, waiting for running handlers.
    void stop();

private:
    struct Callbacks;

    HttpLimits limits_;
    Handler handler_;
    Metrics* metrics_;
    ConnectionWatch watch_;
    int listenSocket_ = -1; // owned until the library takes it in start()
    bool ipv6_ = false;
    MHD_Daemon* daemon_ = nullptr;
};

} // namespace velmora::service
