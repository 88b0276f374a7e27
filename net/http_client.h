#pragma once
// The program's own HTTP client on libcurl's easy interface.
#include "net/exchange_log.h"
#include "net/http_error.h"
#include "protocol/encoding.h"

#include <atomic>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

enum class HttpMethod { get = 0, post = 1, head = 2 };

inline constexpr const char* defaultUserAgent =
    "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)";
// A body larger than this counts as a failed request.
inline constexpr std::size_t maxBodyBytes = 64u * 1024u * 1024u;
// A response header block that does not fit, with a terminating zero, is not read.
inline constexpr std::size_t responseHeaderCapacity = 5000;
// No request waits forever: connecting gives up after this long, a transfer that delivers
// less than one byte per second for lowSpeedTimeSeconds is abandoned, and no whole transfer,
// however steadily it trickles, takes longer than transferTimeoutSeconds. These are the
// defaults of every request's own limits (HttpExchange).
inline constexpr long connectTimeoutSeconds = 30;
inline constexpr long lowSpeedTimeSeconds = 60;
inline constexpr long transferTimeoutSeconds = 120;
inline constexpr long maxRedirects = 30;

// The ten parameters of a request besides the URL, its limits, and a way to give it up. Fields
// marked in/out are updated in place. A redirect from an https address to an http one is never
// followed: the request then counts as failed.
struct HttpExchange {
    HttpMethod method = HttpMethod::get; // in: a value outside the three is GET
    Text postText;               // in: body for POST and HEAD when postBytes is empty
    std::optional<Text> cookies; // in/out: when given, cookies are handled here and merged
    Text receivedCookies;        // out: the cookies the response set
    Text headers;                // in/out: the caller's lines; on return the block sent
    Text responseHeaders;        // out: the raw response header block
    bool noRedirect = false;     // in
    Bytes postBytes;             // in/out: body for POST and HEAD
    Text proxy;                  // in: empty means a direct connection
    // in: when given and set (from any thread), the request gives up within about a second and
    // counts as failed; the flag must outlive the call.
    const std::atomic<bool>* cancelled = nullptr;
    // in: the limits of this request, in seconds.
    long connectTimeout = connectTimeoutSeconds;
    long lowSpeedTime = lowSpeedTimeSeconds;
    long transferTimeout = transferTimeoutSeconds;
    // in: a PEM file of the certificate authorities https peers are checked against; empty means
    // the system's.
    Text certificateAuthorities;
    // in: the logging category the exchange is reported under.
    NetLogArea logArea = NetLogArea::net;
    // out: why the request failed (no error when it went through, whatever its status), and the
    // final response's status (CURLINFO_RESPONSE_CODE; 0 when the request failed).
    HttpError error;
    long status = 0;
};

// Returns the response body (empty on failure or an empty body). Every exchange is reported to
// the log (net/exchange_log.h): failures and statuses of 400 and above as warnings.
Bytes httpRequest(const Text& url, HttpExchange& exchange);
// GET with every option at its default; the body as text, empty on any failure.
Text fetchText(const Text& url);

// Building blocks.
Text urlHost(std::string_view url);
int urlPort(std::string_view url);
Text urlPath(std::string_view url);
Text textBetween(std::string_view text, std::string_view startMarker, std::string_view endMarker);
Text receivedCookiesFrom(std::string_view responseHeaders);
Text mergeCookies(std::string_view cookies, std::string_view receivedCookies);
// The request header block completed with the default lines, in their fixed order.
Text completeHeaderBlock(std::string_view callerHeaders, std::string_view url,
                         std::string_view cookies);
// The agent named by the caller's "User-Agent:" line, or the default agent.
Text requestAgent(std::string_view callerHeaders);
// Every "Set-Cookie" in any letter case written as "Set-Cookie".
Text normaliseSetCookieCase(std::string_view block);

} // namespace velmora
