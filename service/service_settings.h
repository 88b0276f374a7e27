#pragma once
// What an operator chooses when starting the service.
#include <string>

namespace velmora::service {

struct ServiceSettings {
    std::string listenHost = "127.0.0.1";
    int listenPort = 18080;
    // The host (and port) that host discovery hands to clients; the bound address when empty.
    std::string publicHost;
    std::string databasePath;
    bool demo = false;
    std::string appCode = "qelvarin";
    // The newest client version and where to get it, announced by the update check.
    std::string latestVersion = "4.2";
    std::string downloadUrl;
    // Each open connection holds a worker while it is kept alive.
    int threads = 64;
    // The library (in months) served when a request names none.
    int defaultLibraryMonths = 1;
};

} // namespace velmora::service
