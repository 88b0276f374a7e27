#pragma once
// The log of refused connections, kept to one line per address and second: an attack from one
// address refuses hundreds of thousands of connections a minute, and a line for each filled the
// disk. The first refusal of an address in a second is logged at once; the ones after it in the
// same second are only counted, and the address's next line says how many there were
// ("refused_since_last_line"). Every refusal is counted in /metrics regardless.
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace velmora::service {

class RefusalLog {
public:
    using Clock = std::chrono::steady_clock;

    // Logs the refusal unless this address had its line within the last second.
    void refused(const char* reason, const std::string& address,
                 Clock::time_point now = Clock::now());

private:
    struct Quiet {
        Clock::time_point lastLine;
        std::uint64_t unlogged = 0;
    };
    void forgetOld(Clock::time_point now);

    std::mutex mutex_;
    std::unordered_map<std::string, Quiet> addresses_;
};

} // namespace velmora::service
