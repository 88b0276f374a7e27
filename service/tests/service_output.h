#pragma once
// What a running service printed: its admin address on standard output and its event lines on
// standard error, read from the files ServiceProcess keeps in its folder.
#include "raw_connection.h"
#include "support/service_process.h"

#include <chrono>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace velmora::service::testing {

inline std::string readWholeFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline std::string printedBy(const velmora::testing::ServiceProcess& service, const char* name) {
    return readWholeFile(service.folder() / name);
}

// "127.0.0.1:PORT" of the admin address; empty when the service did not print one.
inline std::string adminHostPort(const velmora::testing::ServiceProcess& service) {
    const std::string printed = printedBy(service, "serve.out");
    const std::string marker = "admin on ";
    const auto at = printed.find(marker);
    const auto end = printed.find('\n', at);
    return at == std::string::npos || end == std::string::npos
               ? ""
               : printed.substr(at + marker.size(), end - at - marker.size());
}

// Whether the service counts `count` open connections within a few seconds (admin /metrics).
inline bool openConnectionsReach(const velmora::testing::ServiceProcess& service, int count) {
    using namespace std::chrono_literals;
    const std::string line = "velmora_open_connections " + std::to_string(count) + "\n";
    for (const auto until = std::chrono::steady_clock::now() + 20s;
         std::chrono::steady_clock::now() < until;) {
        RawConnection admin(adminHostPort(service), "127.0.0.3");
        admin.send(closingGet("/metrics"));
        if (admin.receive(5s).find(line) != std::string::npos) {
            return true;
        }
    }
    return false;
}

} // namespace velmora::service::testing
