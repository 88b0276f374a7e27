#include "service/server.h"

#include "service/admin_routes.h"
#include "service/client_address.h"
#include "service/demo_seed.h"
#include "service/event_log.h"
#include "service/http_server.h"
#include "service/routes.h"
#include "service/schema.h"
#include "service/service_context.h"

#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>

#include <chrono>
#include <iostream>

namespace velmora::service {

namespace {
using Clock = std::chrono::steady_clock;

std::string hostForClients(const std::string& listenHost) {
    return listenHost == "0.0.0.0" || listenHost.empty() ? "127.0.0.1" : listenHost;
}

// Every open connection is a descriptor; the connection limit is only reachable when the
// process may open that many.
void raiseDescriptorLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

HttpLimits serviceLimits(const ServiceSettings& settings) {
    HttpLimits limits;
    limits.threads = settings.threads;
    limits.connections.maxConnections = settings.maxConnections;
    limits.connections.maxConnectionsPerAddress = settings.maxConnectionsPerAddress;
    limits.connections.ipv6PrefixBits = settings.ipv6PrefixBits;
    limits.connections.headerDeadline = std::chrono::seconds(settings.headerTimeoutSeconds);
    limits.connections.keepAliveIdle = std::chrono::seconds(settings.keepAliveSeconds);
    limits.maxHeaderBytes = static_cast<std::size_t>(settings.maxHeaderBytes);
    limits.listenBacklog = settings.listenBacklog;
    return limits;
}

// The admin address is for one operator and a metrics scraper.
HttpLimits adminLimits(const ServiceSettings& settings) {
    HttpLimits limits = serviceLimits(settings);
    limits.threads = 1;
    limits.connections.maxConnections = 64;
    limits.connections.maxConnectionsPerAddress = 16;
    limits.listenBacklog = 64;
    return limits;
}

int adminPortFor(const ServiceSettings& settings) {
    if (settings.adminPort >= 0) {
        return settings.adminPort;
    }
    return settings.listenPort == 0 ? 0 : settings.listenPort + 1;
}
// Two instances on adjacent ports collide on the default admin address; the message says it
// was the admin address and how to choose another.
std::string adminListenFailure(const ServiceSettings& settings, const std::string& error) {
    const std::string which = settings.adminPort >= 0
                                  ? "the admin address (--admin-listen)"
                                  : "the admin address (by default the listening port + 1)";
    return error + "\nThat is " + which + " for /healthz and /metrics; choose another with " +
           "--admin-listen HOST:PORT.";
}

// While the database is away a request is refused at once as busy (503), so clients and a load
// balancer can tell it from a fault; the pool reconnects by itself once the database is back.
// A failing disk is refused the same way, its transaction rolled back, and counted.
const std::string& dispatchOrRefuse(Router& router, HttpRequest& request, HttpResponse& response,
                                    Metrics& metrics) {
    static const std::string refusedRoute = "database_unavailable";
    static const std::string storageRoute = "storage_error";
    try {
        return router.dispatch(request, response);
    } catch (const StorageFailure& error) {
        metrics.countStorageError();
        logEvent("storage_error", {{"error", error.what()}});
        response = {503, "text/plain; charset=utf-8", serviceBusyText};
        return storageRoute;
    } catch (const DatabaseUnavailable& error) {
        std::cerr << "request refused: " << error.what() << '\n';
        response = {503, "text/plain; charset=utf-8", serviceBusyText};
        return refusedRoute;
    }
}
} // namespace

int runServer(ServiceSettings settings) {
    // The signals are taken by sigwait below; every other thread (the server threads are
    // created later and inherit the mask) leaves them blocked.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);
    raiseDescriptorLimit();

    {
        Connection connection(settings.databasePath);
        const StartupLock startup(connection);
        prepareDatabase(connection);
        if (settings.demo) {
            seedDemo(connection, settings.defaultLibraryMonths);
        }
    }

    ServiceContext context(settings);
    Router router;
    registerRoutes(router, context);
    Router adminRouter;
    registerAdminRoutes(adminRouter, context);

    HttpServer server(
        serviceLimits(settings),
        [&router, &metrics = context.metrics, &settings](HttpRequest& request,
                                                         HttpResponse& response) {
            const auto start = Clock::now();
            request.clientAddress =
                requestingAddress(request.clientAddress, request.realIp, settings.trustedProxies);
            const std::string& route = dispatchOrRefuse(router, request, response, metrics);
            metrics.countRequest(route, response.status,
                                 std::chrono::duration<double>(Clock::now() - start).count());
        },
        &context.metrics);
    HttpServer admin(
        adminLimits(settings),
        [&adminRouter](HttpRequest& request, HttpResponse& response) {
            adminRouter.dispatch(request, response);
        },
        nullptr);

    std::string error;
    const auto port = server.listen(settings.listenHost, settings.listenPort, error);
    if (!port) {
        std::cerr << "velmora-service: " << error << '\n';
        return 1;
    }
    const auto adminPort = admin.listen(settings.adminHost, adminPortFor(settings), error);
    if (!adminPort) {
        std::cerr << "velmora-service: " << adminListenFailure(settings, error) << '\n';
        return 1;
    }
    // Known before the first request is served.
    context.settings.listenPort = *port;
    context.publicHost = settings.publicHost.empty()
                             ? hostForClients(settings.listenHost) + ":" + std::to_string(*port)
                             : settings.publicHost;
    if (context.settings.downloadUrl.empty()) {
        context.settings.downloadUrl =
            "http://" + context.publicHost + "/soft/" + settings.appCode + "/download.html";
    }
    if (!server.start(error) || !admin.start(error)) {
        std::cerr << "velmora-service: " << error << '\n';
        return 1;
    }

    std::cout << "listening on " << settings.listenHost << ":" << *port << '\n'
              << "admin on " << settings.adminHost << ":" << *adminPort << std::endl;
    int signalNumber = 0;
    sigwait(&stopSignals, &signalNumber);
    server.stop();
    admin.stop();
    std::cout << "stopped" << std::endl;
    return 0;
}

} // namespace velmora::service
