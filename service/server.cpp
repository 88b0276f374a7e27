#include "service/server.h"

#include "service/demo_seed.h"
#include "service/reply.h"
#include "service/routes.h"
#include "service/schema.h"
#include "service/service_context.h"

#include <httplib.h>

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <iostream>
#include <thread>

namespace velmora::service {

namespace {
constexpr std::size_t maxRequestBody = 64 * 1024;

std::string hostForClients(const std::string& listenHost) {
    return listenHost == "0.0.0.0" || listenHost.empty() ? "127.0.0.1" : listenHost;
}

void configure(httplib::Server& server, const ServiceSettings& settings) {
    const auto threads = static_cast<std::size_t>(settings.threads);
    server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    // Replies go out as header and body writes; without this, Nagle and delayed ACKs hold the
    // second write of a small reply back by tens of milliseconds.
    server.set_tcp_nodelay(true);
    server.set_keep_alive_max_count(100'000);
    server.set_keep_alive_timeout(5);
    server.set_payload_max_length(maxRequestBody);
    server.set_exception_handler(
        [](const httplib::Request&, httplib::Response& response, std::exception_ptr error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& exception) {
                std::cerr << "request failed: " << exception.what() << '\n';
            } catch (...) {
                std::cerr << "request failed\n";
            }
            response.status = 500;
            replyText(response, "服务器繁忙，请稍后重试");
        });
}
} // namespace

int runServer(ServiceSettings settings) {
    // The signals are taken by one watcher thread; every other thread (the request workers are
    // created later and inherit the mask) leaves them blocked.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    {
        Connection connection(settings.databasePath);
        prepareDatabase(connection);
        if (settings.demo) {
            seedDemo(connection, settings.defaultLibraryMonths);
        }
    }

    ServiceContext context(settings);
    httplib::Server server;
    configure(server, settings);
    registerRoutes(server, context);

    const int port =
        settings.listenPort == 0
            ? server.bind_to_any_port(settings.listenHost)
            : (server.bind_to_port(settings.listenHost, settings.listenPort) ? settings.listenPort
                                                                             : -1);
    if (port <= 0) {
        std::cerr << "velmora-service: cannot listen on " << settings.listenHost << ":"
                  << settings.listenPort << '\n';
        return 1;
    }
    context.publicHost = settings.publicHost.empty()
                             ? hostForClients(settings.listenHost) + ":" + std::to_string(port)
                             : settings.publicHost;
    if (context.settings.downloadUrl.empty()) {
        context.settings.downloadUrl =
            "http://" + context.publicHost + "/soft/" + settings.appCode + "/download.html";
    }

    std::atomic<bool> serving{true};
    std::thread watcher([&] {
        int signalNumber = 0;
        sigwait(&stopSignals, &signalNumber);
        // A signal may arrive before the accept loop runs; keep asking until it has ended.
        while (serving) {
            server.stop();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });

    std::cout << "listening on " << settings.listenHost << ":" << port << std::endl;
    const bool cleanEnd = server.listen_after_bind();
    serving = false;
    pthread_kill(watcher.native_handle(), SIGTERM);
    watcher.join();
    std::cout << "stopped" << std::endl;
    return cleanEnd ? 0 : 1;
}

} // namespace velmora::service
