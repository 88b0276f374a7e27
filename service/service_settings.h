#pragma once
// What an operator chooses when starting the service.
#include <string>
#include <vector>

namespace velmora::service {

struct ServiceSettings {
    std::string listenHost = "127.0.0.1";
    int listenPort = 18080;
    // /healthz and /metrics; a port of -1 means the listening port + 1 (0 when that is 0).
    std::string adminHost = "127.0.0.1";
    int adminPort = -1;
    // The host (and port) that host discovery hands to clients; the bound address when empty.
    std::string publicHost;
    // Balancers whose X-Real-IP header names the client's address (canonical addresses).
    std::vector<std::string> trustedProxies;
    std::string databasePath;
    bool demo = false;
    std::string appCode = "qelvarin";
    // The newest client version and where to get it, announced by the update check.
    std::string latestVersion = "4.2";
    std::string downloadUrl;
    // Threads that run the event loops and the handlers; a connection holds none while idle.
    int threads = 16;
    int maxConnections = 10'000;
    int maxConnectionsPerAddress = 64;
    // IPv6 clients are counted per network of this many leading bits (service/address_key.h).
    int ipv6PrefixBits = 64;
    // Seconds for a request line and its headers to arrive.
    int headerTimeoutSeconds = 10;
    // Seconds a kept-alive connection may stay silent between requests.
    int keepAliveSeconds = 5;
    // Bytes of request line plus headers one connection may send for a request.
    int maxHeaderBytes = 32 * 1024;
    int listenBacklog = 1024;
    // How long an account or address stays locked after too many failed logins.
    int loginLockSeconds = 15 * 60;
    // The library (in months) served when a request names none.
    int defaultLibraryMonths = 1;
};

} // namespace velmora::service
