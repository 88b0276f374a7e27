#pragma once
// The service's counters, read by GET /metrics on the admin address in the Prometheus text
// format.
#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

namespace velmora::service {

class Metrics {
public:
    // Upper bounds (seconds) of the request latency histogram's buckets.
    static constexpr std::array<double, 12> latencyBounds = {
        0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025, 0.05, 0.1, 0.25, 0.5, 1.0, 2.5};

    void countRequest(const std::string& route, int status, double seconds);
    void connectionOpened() { ++openConnections_; }
    void connectionClosed() { --openConnections_; }
    // `reason`: "connection_limit", "address_limit", "header_deadline", "protocol", ...
    void countRefusedConnection(std::string_view reason);
    void countThrottledLogin() { ++throttledLogins_; }
    // A request refused because the storage under the database failed.
    void countStorageError() { ++storageErrors_; }
    // `outcome`: "accepted" or "refused".
    void countWithdrawal(std::string_view outcome);

    std::string prometheusText() const;

private:
    mutable std::mutex mutex_;
    std::map<std::pair<std::string, int>, std::uint64_t> requests_;
    std::array<std::uint64_t, latencyBounds.size()> latencyBuckets_{};
    std::uint64_t latencyCount_ = 0;
    double latencySum_ = 0;
    std::map<std::string, std::uint64_t, std::less<>> refusedConnections_;
    std::map<std::string, std::uint64_t, std::less<>> withdrawals_;
    std::atomic<std::int64_t> openConnections_{0};
    std::atomic<std::uint64_t> throttledLogins_{0};
    std::atomic<std::uint64_t> storageErrors_{0};
};

} // namespace velmora::service
