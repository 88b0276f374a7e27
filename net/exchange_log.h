#pragma once
// What the log learns of an HTTP exchange. The core has no Qt: it hands a report to the sink the
// program installs (net/net_log.h writes it to Qt logging categories). A report names the host
// and path of the request and never its query, which carries accounts and passwords in reversible
// Base64, nor a cookie.
#include "net/http_error.h"

#include <cstddef>
#include <string_view>

namespace velmora {

// Which part of the program asked; each has a logging category of its own.
enum class NetLogArea { net, account, record, page };

enum class ExchangeLogLevel { debug, warning };

struct ExchangeReport {
    NetLogArea area = NetLogArea::net;
    Text method;  // "GET", "POST" or "HEAD"
    Text address; // host and path only (loggedAddress)
    HttpError error;
    bool givenUp = false; // the caller cancelled the request
    long status = 0;      // the response's HTTP status; 0 when none was read
    std::size_t bodyBytes = 0;
};

using ExchangeLogSink = void (*)(ExchangeLogLevel level, NetLogArea area, const Text& line);

// The sink reports go to from now on; nullptr (the default) drops them. Any thread.
void setExchangeLogSink(ExchangeLogSink sink);
// Hands the report's line to the sink at the report's level.
void logExchange(const ExchangeReport& report);

// The URL's host and path, cut before its query or fragment.
Text loggedAddress(std::string_view url);
// A failure is a warning; a request given up on purpose, like a success, is for debugging.
ExchangeLogLevel exchangeLogLevel(const ExchangeReport& report);
// One line that says what was asked and how it ended.
Text exchangeLogLine(const ExchangeReport& report);

} // namespace velmora
