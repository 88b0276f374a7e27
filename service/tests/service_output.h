#pragma once
// What a running service printed: its admin address on standard output and its event lines on
// standard error, read from the files ServiceProcess keeps beside the database.
#include "support/service_process.h"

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
    return readWholeFile(std::filesystem::path(service.databasePath()).parent_path() / name);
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

} // namespace velmora::service::testing
