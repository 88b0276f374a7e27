/*
 * Keeps one process-wide sink in an atomic and turns an ExchangeReport into a level and a line for
 * it. logExchange loads the sink once per call and does nothing while it is null. loggedAddress
 * builds the address a report carries.
 */
#include "net/exchange_log.h"

#include "net/http_client.h"

#include <algorithm>
#include <atomic>
#include <string>

namespace velmora {
namespace {

std::atomic<ExchangeLogSink> installedSink{nullptr};

} // namespace

void setExchangeLogSink(ExchangeLogSink sink) {
    installedSink.store(sink);
}

void logExchange(const ExchangeReport& report) {
    const ExchangeLogSink sink = installedSink.load();
    if (sink != nullptr) {
        sink(exchangeLogLevel(report), report.area, exchangeLogLine(report));
    }
}

Text loggedAddress(std::string_view url) {
    Text path = urlPath(url);
    // With no ? or #, find_first_of gives npos, and the min with size makes the erase remove
    // nothing; "/a/b?x=1" becomes "/a/b".
    path.erase(std::min(path.find_first_of("?#"), path.size()));
    return urlHost(url) + path;
}

ExchangeLogLevel exchangeLogLevel(const ExchangeReport& report) {
    if (report.givenUp) {
        return ExchangeLogLevel::debug;
    }
    return report.error || report.status >= 400 ? ExchangeLogLevel::warning
                                                 : ExchangeLogLevel::debug;
}

Text exchangeLogLine(const ExchangeReport& report) {
    Text line = report.method + " " + report.address;
    if (report.error) {
        line += " failed: " + report.error.message + " (curl " + std::to_string(report.error.code) +
                ")";
    } else {
        line += ": HTTP " + std::to_string(report.status) + ", " +
                std::to_string(report.bodyBytes) + " bytes";
    }
    return line;
}

} // namespace velmora
