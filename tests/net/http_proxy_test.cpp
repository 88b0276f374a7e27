/*
 * Checks that the HTTP client sends a request through a given proxy. A real tinyproxy process is
 * started on a free loopback port with a generated configuration, and a scripted origin server
 * records the raw bytes it receives. The test then looks in those bytes for the proxy's Via name.
 * A second test points the client at a port nothing listens on and expects an empty reply, with no
 * request reaching the origin. The Tinyproxy object is built before any request is made, and its
 * destructor kills and reaps the process and deletes its folder.
 */
#include "net/http_client.h"
#include "scripted_socket_server.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

// Declared so that posix_spawn can hand the child process the test's own environment.
extern char** environ;

namespace velmora {
namespace {

namespace fs = std::filesystem;

// Returns the first of the two fixed install paths that exists, or an empty string when neither
// does; both the skip check and the Tinyproxy constructor go by that emptiness.
std::string tinyproxyProgram() {
    for (const char* candidate : {"/usr/bin/tinyproxy", "/usr/sbin/tinyproxy"}) {
        if (fs::exists(candidate)) {
            return candidate;
        }
    }
    return {};
}

bool acceptsConnections(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected =
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

// Debian's tinyproxy in the foreground, with its own configuration in a temporary folder.
class Tinyproxy {
public:
    // The folder is named by the process id, so test processes running at the same time get
    // separate folders.
    Tinyproxy()
        : folder_(fs::temp_directory_path() / ("velmora-proxy-" + std::to_string(::getpid()))) {
        const std::string program = tinyproxyProgram();
        // Without the program nothing is created and pid_ stays 0, so running() is false and the
        // destructor only tries to remove a folder that is not there.
        if (program.empty()) {
            return;
        }
        fs::create_directories(folder_);
        port_ = testing::unusedLoopbackPort();
        const fs::path config = folder_ / "tinyproxy.conf";
        // The configuration makes tinyproxy listen and accept on loopback only, log into the
        // folder, and name itself velmora-test-proxy, which the first test looks for in the
        // origin's request. The temporary stream is flushed and closed at the end of the
        // statement, before the spawn reads the file.
        std::ofstream(config)
            << "Port " << port_ << "\nListen 127.0.0.1\nTimeout 30\n"
            << "LogFile \"" << (folder_ / "tinyproxy.log").string() << "\"\nLogLevel Info\n"
            << "MaxClients 8\nAllow 127.0.0.1\nViaProxyName \"velmora-test-proxy\"\n";
        const std::string configPath = config.string();
        // posix_spawn takes an argv of char* const, hence the const_casts; program and configPath
        // outlive the spawn, so the pointers stay valid.
        char* const arguments[] = {const_cast<char*>(program.c_str()), const_cast<char*>("-d"),
                                   const_cast<char*>("-c"), const_cast<char*>(configPath.c_str()),
                                   nullptr};
        // Its output goes to its log file, not to the test's streams.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        // posix_spawn returns an error number instead of setting errno; any non-zero value means
        // no child was started.
        const int spawned =
            posix_spawn(&pid_, program.c_str(), &actions, nullptr, arguments, environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            // Resets pid_ to 0 so that running() is false and the destructor sends no signal.
            pid_ = 0;
            return;
        }
        // Polls every 20 ms for up to 20 s and returns either way, so the caller must check
        // running() itself.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!acceptsConnections(port_) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    ~Tinyproxy() {
        if (pid_ > 0) {
            // tinyproxy lets open connections run out their time-out on SIGTERM; a test
            // proxy has nothing to finish.
            ::kill(pid_, SIGKILL);
            // Reaps the killed child so that it does not remain a zombie.
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
        // The error_code overload keeps a missing folder or a failed removal from throwing out of
        // the destructor.
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    Tinyproxy(const Tinyproxy&) = delete;
    Tinyproxy& operator=(const Tinyproxy&) = delete;

    // Requires both that a child was spawned and that its port still accepts connections at this
    // moment.
    bool running() const { return pid_ > 0 && acceptsConnections(port_); }
    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }

private:
    fs::path folder_;
    pid_t pid_ = 0;
    int port_ = 0;
};

TEST(HttpClientProxy, RequestGoesThroughTheGivenProxy) {
    if (tinyproxyProgram().empty()) {
        GTEST_SKIP() << "tinyproxy is not installed";
    }
    const Tinyproxy proxy;
    // Ends the test if the proxy did not come up within the constructor's deadline.
    ASSERT_TRUE(proxy.running());
    // Every connection gets the same 200 reply with body "via proxy"; the empty header list means
    // Content-Length is the only header.
    const testing::ScriptedSocketServer origin([](const auto& connection) {
        connection.send(testing::httpResponse("HTTP/1.1 200 OK", "", "via proxy"));
    });
    HttpExchange exchange;
    exchange.proxy = proxy.address();
    EXPECT_EQ(httpRequest(origin.url("/p?x=1"), exchange), "via proxy");
    ASSERT_EQ(origin.requests().size(), 1u);
    const std::string seen = origin.requests().front();
    // The origin must see the origin-form request line, with just the path and query, even though
    // the client addressed the proxy.
    EXPECT_TRUE(seen.starts_with("GET /p?x=1 HTTP/1.1\r\n")) << seen;
    EXPECT_NE(seen.find("velmora-test-proxy"), std::string::npos) << seen; // tinyproxy's Via line
    // A Referer header equal to the full requested URL must reach the origin through the proxy.
    EXPECT_NE(seen.find("\r\nReferer: " + origin.url("/p?x=1") + "\r\n"), std::string::npos);

    // The same client without a proxy reaches the origin directly.
    EXPECT_EQ(fetchText(origin.url("/direct")), "via proxy");
    // back() is the direct request, the latest one received; the absence of the proxy's name in it
    // shows it did not pass through tinyproxy.
    EXPECT_EQ(origin.requests().back().find("velmora-test-proxy"), std::string::npos);
}

TEST(HttpClientProxy, UnreachableProxyGivesEmpty) {
    const testing::ScriptedSocketServer origin([](const auto& connection) {
        connection.send(testing::httpResponse("HTTP/1.1 200 OK", "", "origin"));
    });
    HttpExchange exchange;
    // unusedLoopbackPort returns a port that was just released, so the connection to the proxy is
    // refused.
    exchange.proxy = "127.0.0.1:" + std::to_string(testing::unusedLoopbackPort());
    EXPECT_EQ(httpRequest(origin.url("/"), exchange), "");
    // No request at the origin shows that the client did not fall back to connecting directly.
    EXPECT_TRUE(origin.requests().empty());
}

} // namespace
} // namespace velmora
