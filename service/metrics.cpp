/*
 * Keeps in-process counters for requests, latency, connections, throttled logins, storage errors
 * and withdrawals, and renders them as Prometheus text. The maps and the histogram are changed and
 * read under one mutex. The plain counters are atomics updated without it and loaded while the
 * text is built, so a reading is a consistent snapshot only for the locked parts.
 */
#include "service/metrics.h"

#include <sstream>

namespace velmora::service {

namespace {
// Label values escape backslash, double quote and line feed.
std::string labelValue(std::string_view value) {
    std::string out;
    for (const char c : value) {
        // Example: the value a"b\c comes out as a\"b\\c.
        if (c == '\\' || c == '"') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out;
}

void increment(std::map<std::string, std::uint64_t, std::less<>>& counters, std::string_view key) {
    // The transparent comparator finds an existing key from the string_view without building a
    // string; a string is built only for a new key.
    const auto found = counters.find(key);
    if (found == counters.end()) {
        counters.emplace(std::string(key), 1);
    } else {
        ++found->second;
    }
}
} // namespace

void Metrics::countRequest(const std::string& route, int status, double seconds) {
    const std::lock_guard lock(mutex_);
    ++requests_[{route, status}];
    // Only the first bucket whose bound holds the duration is raised; a request over 2.5 s raises
    // none and appears only in the count and sum.
    for (std::size_t i = 0; i < latencyBounds.size(); ++i) {
        if (seconds <= latencyBounds[i]) {
            ++latencyBuckets_[i];
            break;
        }
    }
    ++latencyCount_;
    latencySum_ += seconds;
}

void Metrics::countRefusedConnection(std::string_view reason) {
    const std::lock_guard lock(mutex_);
    increment(refusedConnections_, reason);
}

void Metrics::countWithdrawal(std::string_view outcome) {
    const std::lock_guard lock(mutex_);
    increment(withdrawals_, outcome);
}

std::string Metrics::prometheusText() const {
    std::ostringstream out;
    const std::lock_guard lock(mutex_);
    out << "# HELP velmora_requests_total Requests answered, by route and status.\n"
           "# TYPE velmora_requests_total counter\n";
    // std::map keeps the route and status pairs sorted, so the output order is stable between
    // scrapes.
    for (const auto& [key, count] : requests_) {
        out << "velmora_requests_total{route=\"" << labelValue(key.first) << "\",status=\""
            << key.second << "\"} " << count << '\n';
    }
    out << "# HELP velmora_request_duration_seconds Time spent answering a request.\n"
           "# TYPE velmora_request_duration_seconds histogram\n";
    std::uint64_t cumulative = 0;
    // Stored buckets hold one range each, but Prometheus buckets are cumulative, so they are
    // summed here: 3 requests in the first bucket and 2 in the second print as 3 and 5.
    for (std::size_t i = 0; i < latencyBounds.size(); ++i) {
        cumulative += latencyBuckets_[i];
        out << "velmora_request_duration_seconds_bucket{le=\"" << latencyBounds[i] << "\"} "
            << cumulative << '\n';
    }
    // The +Inf bucket is the total count, which also covers the requests above the last bound.
    out << "velmora_request_duration_seconds_bucket{le=\"+Inf\"} " << latencyCount_ << '\n'
        << "velmora_request_duration_seconds_sum " << latencySum_ << '\n'
        << "velmora_request_duration_seconds_count " << latencyCount_ << '\n';
    out << "# HELP velmora_open_connections Client connections open now.\n"
           "# TYPE velmora_open_connections gauge\n"
           "velmora_open_connections "
        << openConnections_.load() << '\n';
    out << "# HELP velmora_refused_connections_total Connections refused or dropped, by reason.\n"
           "# TYPE velmora_refused_connections_total counter\n";
    for (const auto& [reason, count] : refusedConnections_) {
        out << "velmora_refused_connections_total{reason=\"" << labelValue(reason) << "\"} "
            << count << '\n';
    }
    out << "# HELP velmora_throttled_logins_total Password checks refused by the login throttle.\n"
           "# TYPE velmora_throttled_logins_total counter\n"
           "velmora_throttled_logins_total "
        << throttledLogins_.load() << '\n';
    out << "# HELP velmora_storage_errors_total Requests refused because the storage failed "
           "(disk full, I/O error).\n"
           "# TYPE velmora_storage_errors_total counter\n"
           "velmora_storage_errors_total "
        << storageErrors_.load() << '\n';
    out << "# HELP velmora_withdrawals_total Withdrawal requests, by outcome.\n"
           "# TYPE velmora_withdrawals_total counter\n";
    for (const auto& [outcome, count] : withdrawals_) {
        out << "velmora_withdrawals_total{outcome=\"" << labelValue(outcome) << "\"} " << count
            << '\n';
    }
    return out.str();
}

} // namespace velmora::service
