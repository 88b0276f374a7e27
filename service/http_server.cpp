#include "service/http_server.h"

#include "service/event_log.h"

#include <microhttpd.h>
#include <netdb.h>
#include <netinet/in.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <strings.h>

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
    // A status to refuse the request with as soon as its headers are in; 0 when none.
    int refusal = 0;
    // Where the library's request line holds the target, and the target's length up to its
    // first NUL byte (see holdsRawNul).
    std::uintptr_t targetStart = 0;
    std::size_t targetLength = 0;
};

// More query parameters than any request of the protocol has. The library keeps every parsed
// parameter in the connection's memory pool, where the reply must fit too: about 470 of them
// left no room to answer, and the connection was closed with nothing sent.
constexpr std::size_t maxQueryParameters = 64;

std::size_t queryParameterCount(std::string_view target) {
    const auto query = target.find('?');
    if (query == std::string_view::npos) {
        return 0;
    }
    return 1 + static_cast<std::size_t>(std::count(
                   target.begin() + static_cast<std::ptrdiff_t>(query), target.end(), '&'));
}

// "%00" in the path: the library would decode it into a NUL and hand the handler the path cut
// short there, so "/payjs/fh.php%00.html" would be served as "/payjs/fh.php".
bool pathHoldsEncodedNul(std::string_view target) {
    const std::string_view path = target.substr(0, target.find('?'));
    for (std::size_t at = path.find('%'); at != std::string_view::npos;
         at = path.find('%', at + 1)) {
        if (path.substr(at + 1, 2) == "00") {
            return true;
        }
    }
    return false;
}

// What the handler never reaches: a status decided from the request line alone.
int requestLineRefusal(std::string_view target) {
    if (queryParameterCount(target) > maxQueryParameters) {
        return 414;
    }
    if (pathHoldsEncodedNul(target)) {
        return 400;
    }
    return 0;
}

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
        auto* pending = new PendingRequest{uri ? uri : ""};
        pending->refusal = requestLineRefusal(pending->target);
        pending->targetStart = reinterpret_cast<std::uintptr_t>(uri);
        pending->targetLength = pending->target.size();
        if (pending->refusal == 414) {
            // The library parses the query into the pool right after this call; the handler
            // reads the query from the copy above, so the library is left an empty one and the
            // pool keeps its room for the refusal. The text is the library's own buffer of the
            // request line, which it hands over as const only by convention.
            if (char* query = std::strchr(const_cast<char*>(uri), '?')) {
                query[1] = '\0';
            }
        }
        return pending;
    }

    static void requestCompleted(void* cls, MHD_Connection* connection, void** context,
                                 MHD_RequestTerminationCode) {
        delete static_cast<PendingRequest*>(*context);
        *context = nullptr;
        static_cast<HttpServer*>(cls)->watch_.requestDone(connection);
    }

    static MHD_Result answer(void* cls, MHD_Connection* connection, const char* path,
                             const char* method, const char* version, const char*,
                             std::size_t* uploadSize, void** context) {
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
            if (pending->refusal != 0) {
                return refuse(server, connection, *pending, pending->refusal,
                              pending->refusal == 414 ? "query_parameters" : "nul_in_path");
            }
            if (holdsRawNul(*pending, version, server->limits_.maxHeaderBytes)) {
                return refuse(server, connection, *pending, 400, "nul_in_path");
            }
            if (hasConflictingLengths(connection)) {
                return refuse(server, connection, *pending, 400, "content_length");
            }
            if (hasBody(connection)) {
                // Every request of the service is a GET: a body is refused before it is read,
                // so a slow or endless one holds nothing.
                return refuse(server, connection, *pending, 413, "body");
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

    // A raw NUL byte inside the target ("GET /payjs/fh.php\0.html HTTP/1.1") reaches us only as
    // the text before it. The library splits the request line in place, so the version follows
    // the target in the same buffer: anything but the NUL or spaces that end the target between
    // the end of the text we were given and the version is the rest of a target cut short.
    static bool holdsRawNul(const PendingRequest& pending, const char* version,
                            std::size_t maxLineBytes) {
        const auto versionAt = reinterpret_cast<std::uintptr_t>(version);
        const std::uintptr_t end = pending.targetStart + pending.targetLength;
        if (!version || pending.targetStart == 0 || versionAt <= end ||
            versionAt - pending.targetStart > maxLineBytes) {
            return false; // not laid out as expected: nothing can be told
        }
        for (const char* at = reinterpret_cast<const char*>(end); at < version; ++at) {
            if (*at != '\0' && *at != ' ') {
                return true;
            }
        }
        return false;
    }

    // Answers `status` with no body at once, counted in the metrics under "status_NNN".
    static MHD_Result refuse(HttpServer* server, MHD_Connection* connection,
                             PendingRequest& pending, int status, const char* reason) {
        pending.answered = true;
        const std::string code = std::to_string(status);
        if (server->metrics_) {
            server->metrics_->countRefusedConnection("status_" + code);
        }
        logEvent("request_refused", {{"status", code}, {"reason", reason}});
        return queue(connection, {status, "text/plain; charset=utf-8", ""});
    }

    // Two Content-Length headers that disagree: which one a proxy in front believed is unknown,
    // so the request cannot be read safely.
    static bool hasConflictingLengths(MHD_Connection* connection) {
        struct Lengths {
            const char* first = nullptr;
            bool conflict = false;
        } lengths;
        MHD_get_connection_values(
            connection, MHD_HEADER_KIND,
            [](void* cls, MHD_ValueKind, const char* key, const char* value) {
                auto* seen = static_cast<Lengths*>(cls);
                if (strcasecmp(key, MHD_HTTP_HEADER_CONTENT_LENGTH) == 0 && value) {
                    if (!seen->first) {
                        seen->first = value;
                    } else if (std::strcmp(seen->first, value) != 0) {
                        seen->conflict = true;
                    }
                }
                return MHD_YES;
            },
            &lengths);
        return lengths.conflict;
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
        // Every route of the service is read with GET; 405 is a HEAD of a member request.
        if (response.status == 405) {
            MHD_add_response_header(reply, MHD_HTTP_HEADER_ALLOW, "GET");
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
