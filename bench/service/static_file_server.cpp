/*
 * Runs nginx as a child process that serves one given body as a static file on a loopback port.
 * The constructor makes a temporary folder, writes the file and a configuration that points
 * nginx's pid, logs, temp paths and root into that folder, then spawns nginx and polls until the
 * port accepts connections. The destructor stops that child and deletes the folder. Choosing a
 * port and starting nginx are retried up to five times, because a port found free can be taken
 * before nginx binds it.
 */
#include "static_file_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <vector>

extern char** environ;

namespace velmora::bench {

namespace {
constexpr const char* nginxBinary = "/usr/sbin/nginx";

// Binding to port 0 makes the kernel pick an unused port, which getsockname reads back. The socket
// is closed before nginx binds, so the port is only known to be free at that moment.
int freeLoopbackPort() {
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(probe);
    return ntohs(address.sin_port);
}

// Readiness test: true once anything listens on the loopback port.
bool accepts(int port) {
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected =
        ::connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(probe);
    return connected;
}

// Two workers for two cores; keep-alive without a request limit, as the service keeps it.
std::string configuration(const std::string& folder, int port) {
    // "daemon off" keeps nginx in the foreground, so the spawned pid is the master that the
    // destructor signals and waits on.
    return "daemon off;\n"
           "worker_processes 2;\n"
           "pid " +
           folder +
           "/nginx.pid;\n"
           "error_log " +
           folder +
           "/error.log;\n"
           "events { worker_connections 4096; }\n"
           "http {\n"
           "  access_log off;\n"
           "  keepalive_requests 100000000;\n"
           "  keepalive_timeout 60;\n"
           "  default_type \"text/plain; charset=utf-8\";\n"
           "  client_body_temp_path " +
           folder +
           "/body;\n"
           "  proxy_temp_path " +
           folder +
           "/proxy;\n"
           "  fastcgi_temp_path " +
           folder +
           "/fastcgi;\n"
           "  server {\n"
           "    listen 127.0.0.1:" +
           std::to_string(port) +
           ";\n"
           "    root " +
           folder +
           "/www;\n"
           "  }\n"
           "}\n";
}
} // namespace

StaticFileServer::StaticFileServer(const std::string& body) {
    // mkdtemp replaces the trailing XXXXXX in place, so pattern becomes the name of the created
    // folder.
    std::string pattern = std::filesystem::temp_directory_path() / "velmora-nginx-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        throw std::runtime_error("cannot create a temporary folder");
    }
    folder_ = pattern;
    std::filesystem::create_directories(folder_ + "/www");
    std::ofstream(folder_ + "/www/file.txt", std::ios::binary) << body;
    // Started as root, nginx serves from unprivileged workers: they must reach the file.
    using std::filesystem::perms;
    // Gives the folder and www mode 0755 and the file 0644, so the worker processes can traverse
    // and read them.
    for (const auto& path : {folder_, folder_ + "/www"}) {
        std::filesystem::permissions(path, perms::owner_all | perms::group_read |
                                               perms::group_exec | perms::others_read |
                                               perms::others_exec);
    }
    std::filesystem::permissions(folder_ + "/www/file.txt", perms::owner_read | perms::owner_write |
                                                                perms::group_read |
                                                                perms::others_read);
    // Each attempt rewrites nginx.conf with a fresh port. The loop ends once pid_ is set or after
    // five attempts.
    for (int attempt = 0; attempt < 5 && pid_ < 0; ++attempt) {
        port_ = freeLoopbackPort();
        std::ofstream(folder_ + "/nginx.conf") << configuration(folder_, port_);
        std::vector<std::string> words = {nginxBinary,
                                          "-p",
                                          folder_,
                                          "-e",
                                          folder_ + "/error.log",
                                          "-c",
                                          folder_ + "/nginx.conf"};
        std::vector<char*> argv;
        for (auto& word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        pid_t child = -1;
        // Passing environ lets nginx inherit this process's environment.
        if (posix_spawn(&child, nginxBinary, nullptr, nullptr, argv.data(), environ) != 0) {
            throw std::runtime_error("cannot start nginx (Debian package nginx-light)");
        }
        // 200 polls of 20 ms give nginx about four seconds to start listening.
        for (int wait = 0; wait < 200; ++wait) {
            if (accepts(port_)) {
                pid_ = child;
                break;
            }
            int status = 0;
            // With WNOHANG, a return of child means nginx has already exited and been reaped,
            // which ends this attempt.
            if (waitpid(child, &status, WNOHANG) == child) {
                break; // the port was taken after all; try another
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // A return of 0 means the child is still running but never accepted a connection, so it is
        // killed and reaped before the next attempt.
        if (pid_ < 0 && waitpid(child, nullptr, WNOHANG) == 0) {
            ::kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
    }
    if (pid_ < 0) {
        throw std::runtime_error("nginx did not start; see " + folder_ + "/error.log");
    }
}

StaticFileServer::~StaticFileServer() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM); // the master ends its workers
        waitpid(pid_, nullptr, 0);
    }
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(folder_, ignored);
}

} // namespace velmora::bench
