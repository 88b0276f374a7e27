#include "net/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

namespace velmora {
namespace {

void initialiseCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct EasyCleanup {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct ListFree {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// One request's curl handle and header list; both go when the request ends, on every path.
class CurlRequest {
public:
    CurlRequest() : handle_(curl_easy_init()) {}

    bool valid() const { return handle_ != nullptr; }
    CURL* handle() const { return handle_.get(); }
    curl_slist* headerList() const { return headers_.get(); }

    bool addHeaderLine(const std::string& line) {
        curl_slist* grown = curl_slist_append(headers_.get(), line.c_str());
        if (grown == nullptr) {
            return false;
        }
        static_cast<void>(headers_.release());
        headers_.reset(grown);
        return true;
    }

private:
    // The handle goes first: it refers to the list until it is cleaned up.
    std::unique_ptr<curl_slist, ListFree> headers_;
    std::unique_ptr<CURL, EasyCleanup> handle_;
};

// Whether a request of one exchange went to an https address, kept across the HEAD redirects
// followed by hand.
struct SecureHops {
    CURL* handle = nullptr;
    bool seen = false;
};

// Called by curl before it sends each request of a transfer, redirects included, on the
// connection it will use: a plain request after an https one is not sent.
int refuseDowngrade(void* context, char*, char*, int, int) noexcept {
    auto* hops = static_cast<SecureHops*>(context);
    const char* scheme = nullptr;
    if (curl_easy_getinfo(hops->handle, CURLINFO_SCHEME, &scheme) != CURLE_OK ||
        scheme == nullptr) {
        return CURL_PREREQFUNC_ABORT;
    }
    const bool secure = curl_strequal(scheme, "https") != 0;
    if (!secure && hops->seen) {
        return CURL_PREREQFUNC_ABORT;
    }
    hops->seen = hops->seen || secure;
    return CURL_PREREQFUNC_OK;
}

// What the server sent back: the final response's raw header block and its body.
struct ResponseSink {
    Bytes body;
    Text headerBlock;
    bool headerBlockTooLarge = false;
    // A HEAD that carries a body goes out as a custom-verb POST, so curl would wait for a
    // response body that never comes; the transfer is ended once the final header block is in.
    CURL* stopAfterHeadersOf = nullptr;
    bool headersComplete = false;
    bool bodyTooLarge = false;
};

size_t collectBody(char* data, size_t, size_t count, void* context) noexcept {
    auto* sink = static_cast<ResponseSink*>(context);
    if (sink->body.size() + count > maxBodyBytes) {
        sink->bodyTooLarge = true;
        return 0; // aborts the transfer; the request then counts as failed
    }
    try {
        sink->body.append(data, count);
    } catch (...) {
        return 0;
    }
    return count;
}

// Each call brings one header line. A status line opens a new response (after a redirect, an
// interim 1xx reply), so only the final response's block is kept, each line ending in CR LF.
size_t collectHeaderLine(char* data, size_t, size_t count, void* context) noexcept {
    auto* sink = static_cast<ResponseSink*>(context);
    std::string_view line(data, count);
    if (line.starts_with("HTTP/")) {
        sink->headerBlock.clear();
        sink->headerBlockTooLarge = false;
    }
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
        line.remove_suffix(1);
    }
    if (line.empty() && sink->stopAfterHeadersOf != nullptr) {
        long status = 0;
        curl_easy_getinfo(sink->stopAfterHeadersOf, CURLINFO_RESPONSE_CODE, &status);
        if (status >= 200) {
            sink->headersComplete = true;
        }
    }
    if (sink->headerBlockTooLarge) {
        return sink->headersComplete ? 0 : count;
    }
    try {
        sink->headerBlock.append(line);
        sink->headerBlock += "\r\n";
    } catch (...) {
        return 0;
    }
    if (sink->headerBlock.size() + 1 > responseHeaderCapacity) {
        sink->headerBlock.clear();
        sink->headerBlockTooLarge = true;
    }
    return sink->headersComplete ? 0 : count;
}

// Called by curl while a transfer runs, about once a second even when nothing arrives; a non-zero
// return aborts the transfer.
int abortWhenCancelled(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t) noexcept {
    const auto* cancelled = static_cast<const std::atomic<bool>*>(context);
    return cancelled->load() ? 1 : 0;
}

bool isCancelled(const HttpExchange& exchange) {
    return exchange.cancelled != nullptr && exchange.cancelled->load();
}

// How long a transfer that may be given up runs between two looks at its cancel flag.
constexpr int cancelCheckMs = 100;

// curl_easy_perform, in slices of at most cancelCheckMs when the exchange can be given up: curl's
// own progress calls come only about once a second while the peer sends nothing, and a member
// who closes the window expects the program to go at once.
CURLcode performUntilCancelled(CURL* curl, const HttpExchange& exchange) {
    if (exchange.cancelled == nullptr) {
        return curl_easy_perform(curl);
    }
    const std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)> multi(curl_multi_init(),
                                                                      &curl_multi_cleanup);
    if (!multi || curl_multi_add_handle(multi.get(), curl) != CURLM_OK) {
        return CURLE_FAILED_INIT;
    }
    CURLcode result = CURLE_ABORTED_BY_CALLBACK;
    for (;;) {
        int running = 0;
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        if (running == 0) {
            int queued = 0;
            while (const CURLMsg* message = curl_multi_info_read(multi.get(), &queued)) {
                if (message->msg == CURLMSG_DONE) {
                    result = message->data.result;
                }
            }
            break;
        }
        if (isCancelled(exchange) ||
            curl_multi_poll(multi.get(), nullptr, 0, cancelCheckMs, nullptr) != CURLM_OK) {
            break;
        }
    }
    curl_multi_remove_handle(multi.get(), curl);
    return result;
}

bool isHostCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_';
}

bool isIpv6Character(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' ||
           c == '.';
}

// A host name, or an IPv6 address in brackets as a URL writes it.
bool isPlausibleHost(std::string_view host) {
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        const std::string_view address = host.substr(1, host.size() - 2);
        return address.find(':') != std::string_view::npos &&
               std::all_of(address.begin(), address.end(), isIpv6Character);
    }
    return !host.empty() && std::all_of(host.begin(), host.end(), isHostCharacter);
}

bool hasControlCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

// The path goes on the request line as the caller wrote it; only bytes that cannot stand in a
// request line (spaces, bytes of double-byte characters, "#") are percent-coded.
Text requestTarget(std::string_view path) {
    static constexpr std::string_view hex = "0123456789ABCDEF";
    Text target;
    target.reserve(path.size());
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F || c == '#') {
            target += '%';
            target += hex[byte >> 4];
            target += hex[byte & 15];
        } else {
            target += c;
        }
    }
    return target;
}

// The address curl connects to, built from the URL parts; empty when the URL names no usable
// host or port.
Text connectionUrl(std::string_view url, bool secure) {
    const Text host = urlHost(url);
    int port = urlPort(url);
    if (port == 0) {
        port = secure ? 443 : 80; // an empty or non-numeric port means the scheme's own
    }
    if (!isPlausibleHost(host) || port < 1 || port > 65535) {
        return {};
    }
    return Text(secure ? "https://" : "http://") + host + ":" + std::to_string(port) +
           requestTarget(urlPath(url));
}

bool isSecure(std::string_view url) {
    if (url.size() < 5) {
        return false;
    }
    Text scheme(url.substr(0, 5));
    for (char& c : scheme) {
        c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return scheme == "https";
}

// The block's lines as curl header entries. The empty "Name:" entries stop curl from adding
// lines of its own beside the block (its Accept and Content-Type defaults, Expect: 100-continue);
// curl never sends them.
bool addHeaderBlock(CurlRequest& request, std::string_view block) {
    std::size_t start = 0;
    while (start < block.size()) {
        std::size_t end = block.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            end = block.size();
        }
        if (end > start && !request.addHeaderLine(Text(block.substr(start, end - start)))) {
            return false;
        }
        start = end + 1;
    }
    for (const char* suppressed : {"Accept:", "Content-Type:", "Expect:"}) {
        if (!request.addHeaderLine(suppressed)) {
            return false;
        }
    }
    return true;
}

bool setTransferOptions(CURL* curl, const Text& address, const Text& agent,
                        const HttpExchange& exchange, curl_slist* headerList, ResponseSink& sink,
                        SecureHops& hops) {
    bool ok = true;
    const auto set = [&](CURLoption option, auto value) {
        ok = ok && curl_easy_setopt(curl, option, value) == CURLE_OK;
    };
    set(CURLOPT_URL, address.c_str());
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    set(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    set(CURLOPT_PATH_AS_IS, 1L);
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_USERAGENT, agent.c_str());
    set(CURLOPT_HTTPHEADER, headerList);
    set(CURLOPT_FOLLOWLOCATION, exchange.noRedirect ? 0L : 1L);
    set(CURLOPT_MAXREDIRS, maxRedirects);
    // Only the caller's proxy counts: an empty one means a direct connection, whatever the
    // environment's proxy variables say.
    set(CURLOPT_PROXY, exchange.proxy.c_str());
    set(CURLOPT_NOPROXY, "");
    set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    if (!exchange.certificateAuthorities.empty()) {
        set(CURLOPT_CAINFO, exchange.certificateAuthorities.c_str());
    }
    set(CURLOPT_CONNECTTIMEOUT, exchange.connectTimeout);
    set(CURLOPT_LOW_SPEED_LIMIT, 1L);
    set(CURLOPT_LOW_SPEED_TIME, exchange.lowSpeedTime);
    set(CURLOPT_TIMEOUT, exchange.transferTimeout);
    set(CURLOPT_PREREQFUNCTION, refuseDowngrade);
    set(CURLOPT_PREREQDATA, static_cast<void*>(&hops));
    set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBodyBytes));
    set(CURLOPT_WRITEFUNCTION, collectBody);
    set(CURLOPT_WRITEDATA, static_cast<void*>(&sink));
    set(CURLOPT_HEADERFUNCTION, collectHeaderLine);
    set(CURLOPT_HEADERDATA, static_cast<void*>(&sink));
    if (exchange.cancelled != nullptr) {
        set(CURLOPT_XFERINFOFUNCTION, abortWhenCancelled);
        set(CURLOPT_XFERINFODATA,
            const_cast<void*>(static_cast<const void*>(exchange.cancelled))); // only read
        set(CURLOPT_NOPROGRESS, 0L);
    }
    return ok;
}

// The absolute address a redirect's Location line names, resolved against the address just
// asked; empty when there is none or it is not http(s).
Text redirectTarget(CURL* curl, std::string_view headerBlock) {
    Text location;
    std::size_t start = 0;
    while (start < headerBlock.size()) {
        const std::size_t end = std::min(headerBlock.find("\r\n", start), headerBlock.size());
        const std::string_view line = headerBlock.substr(start, end - start);
        if (line.size() > 9 && curl_strnequal(line.data(), "Location:", 9)) {
            location = Text(line.substr(9));
            location.erase(0, location.find_first_not_of(' '));
            break;
        }
        start = end + 2;
    }
    char* current = nullptr;
    curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &current);
    if (location.empty() || current == nullptr) {
        return {};
    }
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> resolver(curl_url(), &curl_url_cleanup);
    char* resolved = nullptr;
    if (!resolver || curl_url_set(resolver.get(), CURLUPART_URL, current, 0) != CURLUE_OK ||
        curl_url_set(resolver.get(), CURLUPART_URL, location.c_str(), 0) != CURLUE_OK ||
        curl_url_get(resolver.get(), CURLUPART_URL, &resolved, 0) != CURLUE_OK) {
        return {};
    }
    Text target = resolved;
    curl_free(resolved);
    return target.starts_with("http://") || target.starts_with("https://") ? target : Text();
}

bool isRedirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// POST sends the body. HEAD without a body is curl's own HEAD. HEAD with a body is sent with
// the body and ended after the response headers; its redirects are followed here, since curl
// would read a redirect's (absent) body before following it.
CURLcode performWithMethod(CURL* curl, HttpMethod method, const Bytes& body,
                           const HttpExchange& exchange, ResponseSink& sink) {
    const bool followRedirects = !exchange.noRedirect;
    bool ok = true;
    const auto set = [&](CURLoption option, auto value) {
        ok = ok && curl_easy_setopt(curl, option, value) == CURLE_OK;
    };
    const bool headWithBody = method == HttpMethod::head && !body.empty();
    if (method == HttpMethod::head) {
        set(CURLOPT_CUSTOMREQUEST, "HEAD");
        set(CURLOPT_NOBODY, headWithBody ? 0L : 1L);
    }
    if (method == HttpMethod::post || headWithBody) {
        set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        set(CURLOPT_POSTFIELDS, body.data());
    }
    if (!ok) {
        return CURLE_FAILED_INIT;
    }
    if (isCancelled(exchange)) {
        return CURLE_ABORTED_BY_CALLBACK; // nothing is sent for a request given up beforehand
    }
    if (!headWithBody) {
        return performUntilCancelled(curl, exchange);
    }
    set(CURLOPT_FOLLOWLOCATION, 0L);
    for (long redirects = 0;; ++redirects) {
        sink = ResponseSink{};
        sink.stopAfterHeadersOf = curl;
        const CURLcode result = performUntilCancelled(curl, exchange);
        if (!sink.headersComplete) {
            return result == CURLE_OK ? CURLE_RECV_ERROR : result;
        }
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        const Text next =
            followRedirects && isRedirect(status) ? redirectTarget(curl, sink.headerBlock) : Text();
        if (next.empty()) {
            return CURLE_OK;
        }
        if (redirects == maxRedirects) {
            return CURLE_TOO_MANY_REDIRECTS;
        }
        if (isCancelled(exchange)) {
            return CURLE_ABORTED_BY_CALLBACK;
        }
        if (curl_easy_setopt(curl, CURLOPT_URL, next.c_str()) != CURLE_OK) {
            return CURLE_FAILED_INIT;
        }
    }
}

HttpMethod knownMethod(HttpMethod method) {
    return method == HttpMethod::post || method == HttpMethod::head ? method : HttpMethod::get;
}

const char* methodName(HttpMethod method) {
    switch (method) {
    case HttpMethod::post:
        return "POST";
    case HttpMethod::head:
        return "HEAD";
    case HttpMethod::get:
        break;
    }
    return "GET";
}

// The failure in the words that say why: curl's message for its own failures, the client's for
// the limits and the cancel it imposes through curl's callbacks.
HttpError errorOf(CURLcode code, const char* curlMessage, const ResponseSink& sink,
                  const HttpExchange& exchange) {
    if (code == CURLE_OK) {
        return {};
    }
    if (isCancelled(exchange)) {
        return {CURLE_ABORTED_BY_CALLBACK, "cancelled"};
    }
    if (sink.bodyTooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        return {CURLE_FILESIZE_EXCEEDED,
                "body larger than " + std::to_string(maxBodyBytes) + " bytes"};
    }
    const Text detail = curlMessage != nullptr && curlMessage[0] != '\0'
                            ? Text(curlMessage)
                            : Text(curl_easy_strerror(code));
    return {code, detail};
}

Bytes performRequest(const Text& url, HttpExchange& exchange) {
    const HttpMethod method = knownMethod(exchange.method);
    const bool secure = isSecure(url);
    const Text agent = requestAgent(exchange.headers);
    exchange.error = {};
    exchange.status = 0;

    initialiseCurlOnce();
    CurlRequest request;
    const Text address = hasControlCharacter(url) ? Text() : connectionUrl(url, secure);
    if (!request.valid()) {
        exchange.error = {CURLE_FAILED_INIT, "no curl handle"};
        return {};
    }
    if (address.empty()) {
        exchange.error = {CURLE_URL_MALFORMAT, "no usable host or port in the address"};
        return {};
    }
    Text block = completeHeaderBlock(exchange.headers, url, exchange.cookies.value_or(Text()));
    if (!addHeaderBlock(request, block)) {
        exchange.error = {CURLE_OUT_OF_MEMORY, "the request headers could not be set"};
        return {};
    }
    exchange.headers = std::move(block);
    if (method != HttpMethod::get && exchange.postBytes.empty()) {
        exchange.postBytes = exchange.postText;
    }

    ResponseSink sink;
    SecureHops hops{request.handle()};
    static const Bytes noBody;
    const Bytes& body = method == HttpMethod::get ? noBody : exchange.postBytes;
    char curlMessage[CURL_ERROR_SIZE] = {};
    const CURLcode result =
        setTransferOptions(request.handle(), address, agent, exchange, request.headerList(), sink,
                           hops) &&
                curl_easy_setopt(request.handle(), CURLOPT_ERRORBUFFER, curlMessage) == CURLE_OK
            ? performWithMethod(request.handle(), method, body, exchange, sink)
            : CURLE_FAILED_INIT;
    exchange.error = errorOf(result, curlMessage, sink, exchange);
    if (exchange.error) {
        sink = ResponseSink{};
    } else {
        curl_easy_getinfo(request.handle(), CURLINFO_RESPONSE_CODE, &exchange.status);
    }

    exchange.responseHeaders = normaliseSetCookieCase(sink.headerBlock);
    exchange.receivedCookies = receivedCookiesFrom(exchange.responseHeaders);
    if (exchange.cookies) {
        exchange.cookies = mergeCookies(*exchange.cookies, exchange.receivedCookies);
    }
    return std::move(sink.body);
}

void report(const Text& url, const HttpExchange& exchange, const Bytes& body) {
    try {
        ExchangeReport report;
        report.area = exchange.logArea;
        report.method = methodName(knownMethod(exchange.method));
        report.address = loggedAddress(url);
        report.error = exchange.error;
        report.givenUp = exchange.error && isCancelled(exchange);
        report.status = exchange.status;
        report.bodyBytes = body.size();
        logExchange(report);
    } catch (...) {
        // out of memory: the exchange goes unreported rather than failing
    }
}

} // namespace

Bytes httpRequest(const Text& url, HttpExchange& exchange) {
    Bytes body;
    try {
        body = performRequest(url, exchange);
    } catch (...) {
        exchange.error = {CURLE_OUT_OF_MEMORY, "out of memory"}; // a failed request like any other
        exchange.status = 0;
    }
    report(url, exchange, body);
    return body;
}

Text fetchText(const Text& url) {
    HttpExchange exchange;
    return textOf(httpRequest(url, exchange));
}

} // namespace velmora
