#pragma once
// nginx (Debian nginx-light) serving one static file on a free loopback port, with a
// configuration written into a temporary folder: the yardstick for the service's speed.
#include <string>
#include <sys/types.h>

namespace velmora::bench {

class StaticFileServer {
public:
    // Serves `body` as /file.txt; throws std::runtime_error when nginx does not come up.
    explicit StaticFileServer(const std::string& body);
    StaticFileServer(const StaticFileServer&) = delete;
    StaticFileServer& operator=(const StaticFileServer&) = delete;
    ~StaticFileServer();

    int port() const { return port_; }
    static const char* target() { return "/file.txt"; }

private:
    std::string folder_;
    int port_ = 0;
    pid_t pid_ = -1;
};

} // namespace velmora::bench
