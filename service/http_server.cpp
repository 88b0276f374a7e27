#include "service/http_server.h"

#include "service/event_log.h"

#include <microhttpd.h>
#include <netdb.h>
#include <netinet/in.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include <cstdarg>
#include <cstring>
#include <iostream>
#include <vector>

namespace velmora::service {

namespace {
// What the library knows of a request before its handler runs: the target as sent (the
// library hands the handler a decoded path without the query).
struct PendingRequest {
    std::string target;
    bool headersSeen = false;
    bool answered = false;
};

constexpr const char* serviceBusy = serviceBusyText;

std::optional<sockaddr_storage> resolve(const std::string& host, int port, std::string& error) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    const int failed =
        getaddrinfo(host.empty() ? nullptr : host.c_str(), service.c_str(), &hints, &found);
    if (failed != 0 || !found) {
        error = std::string("cannot resolve ") + host + ": " + gai_strerror(failed);
        return std::nullopt;
    }
    sockaddr_storage address{};
    std::memcpy(&address, found->ai_addr, found->ai_addrlen);
    freeaddrinfo(found);
    return address;
}
} // namespace

// The library's C callbacks; `cls` is the HttpServer.
struct HttpServer::Callbacks {
    static MHD_Result admit(void* cls, const sockaddr* address, socklen_t) {
        return static_cast<HttpServer*>(cls)->watch_.admit(address) ? MHD_YES : MHD_NO;
    }

    static void connectionChanged(void* cls, MHD_Connection* connection, void**,
                                  MHD_ConnectionNotificationCode code) {
        auto& watch = static_cast<HttpServer*>(cls)->watch_;
        if (code == MHD_CONNECTION_NOTIFY_STARTED) {
            const auto* socket =
                MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
            const auto* peer =
                MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
            if (socket && peer) {
                watch.opened(connection, socket->connect_fd, peer->client_addr);
            }
        } else {
            watch.closed(connection);
        }
    }

    static void* requestLineArrived(void*, const char* uri, MHD_Connection*) {
        return new PendingRequest{uri ? uri : ""};
    }

    static void requestCompleted(void* cls, MHD_Connection* connection, void** context,
                                 MHD_RequestTerminationCode) {
        delete static_cast<PendingRequest*>(*context);
        *context = nullptr;
        static_cast<HttpServer*>(cls)->watch_.requestDone(connection);
    }

    static MHD_Result answer(void* cls, MHD_Connection* connection, const char* path,
                             const char* method, const char*, const char*, std::size_t* uploadSize,
                             void** context) {
        auto* server = static_cast<HttpServer*>(cls);
        if (!*context) {
            *context = new PendingRequest{path};
        }
        auto* pending = static_cast<PendingRequest*>(*context);
        // The first call brings the headers. Answering then would leave a body unread and the
        // library would close the connection; answering once the (empty) body is through keeps
        // it alive. A body nobody asked for is read and dropped.
        if (!pending->headersSeen) {
            pending->headersSeen = true;
            server->watch_.headersArrived(connection);
            if (hasBody(connection)) {
                // Every request of the service is a GET: a body is refused before it is read,
                // so a slow or endless one holds nothing.
                pending->answered = true;
                logEvent("request_refused", {{"status", "413"}, {"reason", "body"}});
                return queue(connection, {413, "text/plain; charset=utf-8", ""});
            }
            return MHD_YES;
        }
        if (*uploadSize != 0 || pending->answered) {
            *uploadSize = 0;
            return MHD_YES;
        }
        pending->answered = true;

        HttpRequest request;
        request.method = method;
        request.path = path;
        request.target = std::move(pending->target);
        if (const auto* peer =
                MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS)) {
            request.clientAddress = addressText(peer->client_addr);
        }
        if (const char* realIp =
                MHD_lookup_connection_value(connection, MHD_HEADER_KIND, "X-Real-IP")) {
            request.realIp = realIp;
        }
        if (const char* tags = MHD_lookup_connection_value(connection, MHD_HEADER_KIND,
                                                           MHD_HTTP_HEADER_IF_NONE_MATCH)) {
            request.ifNoneMatch = tags;
        }
        HttpResponse response;
        try {
            server->handler_(request, response);
        } catch (const std::exception& exception) {
            std::cerr << "request failed: " << exception.what() << '\n';
            response = {500, "text/plain; charset=utf-8", serviceBusy};
        } catch (...) {
            std::cerr << "request failed\n";
            response = {500, "text/plain; charset=utf-8", serviceBusy};
        }
        return queue(connection, response);
    }

    static bool hasBody(MHD_Connection* connection) {
        const char* length = MHD_lookup_connection_value(connection, MHD_HEADER_KIND,
                                                         MHD_HTTP_HEADER_CONTENT_LENGTH);
        return MHD_lookup_connection_value(connection, MHD_HEADER_KIND,
                                           MHD_HTTP_HEADER_TRANSFER_ENCODING) != nullptr ||
               (length != nullptr && std::strspn(length, "0") != std::strlen(length));
    }

    static MHD_Result queue(MHD_Connection* connection, const HttpResponse& response) {
        MHD_Response* reply = MHD_create_response_from_buffer(
            response.body.size(), const_cast<char*>(response.body.data()), MHD_RESPMEM_MUST_COPY);
        if (!reply) {
            return MHD_NO;
        }
        if (!response.contentType.empty()) {
            MHD_add_response_header(reply, MHD_HTTP_HEADER_CONTENT_TYPE,
                                    response.contentType.c_str());
        }
        for (const auto& [name, value] : response.headers) {
            MHD_add_response_header(reply, name.c_str(), value.c_str());
        }
        const MHD_Result queued =
            MHD_queue_response(connection, static_cast<unsigned>(response.status), reply);
        MHD_destroy_response(reply);
        return queued;
    }

    // The library reports the requests it refuses by itself (headers beyond the cap, broken
    // request lines) and its own troubles here.
    static void logLibraryMessage(void* cls, const char* format, va_list arguments) {
        char message[512];
        std::vsnprintf(message, sizeof message, format, arguments);
        std::string text = message;
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
            text.pop_back();
        }
        // A client leaving in the middle of a request is neither refused nor a fault.
        if (text.rfind("Connection was closed by remote side", 0) == 0) {
            return;
        }
        const std::string marker = "HTTP response code is ";
        const auto at = text.find(marker);
        if (at == std::string::npos) {
            logEvent("http_library", {{"message", text}});
            return;
        }
        const std::string status = text.substr(at + marker.size(), 3);
        if (auto* metrics = static_cast<HttpServer*>(cls)->metrics_) {
            metrics->countRefusedConnection("status_" + status);
        }
        logEvent("request_refused", {{"status", status}, {"message", text}});
    }
};

HttpServer::HttpServer(HttpLimits limits, Handler handler, Metrics* metrics)
    : limits_(limits), handler_(std::move(handler)), metrics_(metrics),
      watch_(limits.connections, metrics) {}

HttpServer::~HttpServer() {
    stop();
}

std::optional<int> HttpServer::listen(const std::string& host, int port, std::string& error) {
    const auto address = resolve(host, port, error);
    if (!address) {
        return std::nullopt;
    }
    const int family = address->ss_family;
    const int socket = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    const int on = 1;
    if (socket < 0 || setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        ::bind(socket, reinterpret_cast<const sockaddr*>(&*address),
               family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in)) != 0 ||
        ::listen(socket, limits_.listenBacklog) != 0) {
        error =
            "cannot listen on " + host + ":" + std::to_string(port) + ": " + std::strerror(errno);
        if (socket >= 0) {
            ::close(socket);
        }
        return std::nullopt;
    }
    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    getsockname(socket, reinterpret_cast<sockaddr*>(&bound), &length);
    listenSocket_ = socket;
    ipv6_ = family == AF_INET6;
    return ntohs(family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port
                                    : reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
}

bool HttpServer::start(std::string& error) {
    unsigned int flags = MHD_USE_EPOLL_INTERNAL_THREAD | MHD_USE_ERROR_LOG;
    if (ipv6_) {
        flags |= MHD_USE_IPv6;
    }
    const auto seconds = [](std::chrono::milliseconds time) {
        return static_cast<unsigned int>(std::max<std::int64_t>(
            1, std::chrono::duration_cast<std::chrono::seconds>(time).count()));
    };
    const auto& connections = limits_.connections;
    const auto number = [](auto value) { return static_cast<intptr_t>(value); };
    const int raceMargin = std::max(limits_.threads, 1);
    // The logger comes first so that the library reports on the other options through it.
    std::vector<MHD_OptionItem> options = {
        {MHD_OPTION_EXTERNAL_LOGGER, reinterpret_cast<intptr_t>(&Callbacks::logLibraryMessage),
         this},
        {MHD_OPTION_LISTEN_SOCKET, number(listenSocket_), nullptr},
        // The watch refuses (and reports) first; the library's own limits, a little higher,
        // only catch connections accepted at the same moment on several threads.
        {MHD_OPTION_CONNECTION_LIMIT, number(connections.maxConnections + raceMargin), nullptr},
        {MHD_OPTION_PER_IP_CONNECTION_LIMIT,
         number(connections.maxConnectionsPerAddress + raceMargin), nullptr},
        {MHD_OPTION_CONNECTION_TIMEOUT, number(seconds(connections.keepAliveIdle)), nullptr},
        {MHD_OPTION_CONNECTION_MEMORY_LIMIT, number(limits_.maxHeaderBytes), nullptr},
        {MHD_OPTION_NOTIFY_CONNECTION, reinterpret_cast<intptr_t>(&Callbacks::connectionChanged),
         this},
        {MHD_OPTION_URI_LOG_CALLBACK, reinterpret_cast<intptr_t>(&Callbacks::requestLineArrived),
         this},
        {MHD_OPTION_NOTIFY_COMPLETED, reinterpret_cast<intptr_t>(&Callbacks::requestCompleted),
         this},
    };
    if (limits_.threads > 1) {
        options.push_back({MHD_OPTION_THREAD_POOL_SIZE, number(limits_.threads), nullptr});
    }
    options.push_back({MHD_OPTION_END, 0, nullptr});
    daemon_ = MHD_start_daemon(flags, 0, &Callbacks::admit, this, &Callbacks::answer, this,
                               MHD_OPTION_ARRAY, options.data(), MHD_OPTION_END);
    if (!daemon_) {
        error = "the HTTP library did not start";
        return false;
    }
    listenSocket_ = -1; // closed by the library when it stops
    return true;
}

void HttpServer::stop() {
    if (daemon_) {
        MHD_stop_daemon(daemon_);
        daemon_ = nullptr;
    }
    if (listenSocket_ >= 0) {
        ::close(listenSocket_);
        listenSocket_ = -1;
    }
}

} // namespace velmora::service
