/*
 * Drives the HTTP client's request functions against loopback servers and checks both the bytes
 * that go out and what comes back into the exchange. Byte-level tests use a ScriptedSocketServer
 * that replays fixed response bytes and records every raw request; requestHead and requestBody
 * split the last recorded request at its first blank line. Higher-level tests use
 * ScriptedHttpServer routes for redirects, status codes, IPv6 and large or chunked bodies. Each
 * test builds its own server, so what one test sends is never seen by another.
 */
#include "net/http_client.h"
#include "scripted_socket_server.h"
#include "support/scripted_http_server.h"

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

namespace velmora {
namespace {

using testing::httpResponse;
using testing::ScriptedHttpServer;
using testing::ScriptedReply;
using testing::ScriptedSocketServer;

const std::string defaultLines = "Accept: */*\r\n";

// Answers every connection with the same bytes, then closes it.
ScriptedSocketServer answering(std::string response) {
    // The response is captured by value, so the server's handler keeps its own copy after this
    // function returns.
    return ScriptedSocketServer([response](const auto& connection) { connection.send(response); });
}

// The request as the server saw it, from its request line to the end of its header block.
std::string requestHead(const ScriptedSocketServer& server) {
    const auto requests = server.requests();
    // With nothing recorded, an empty head comes back, so a failed request shows up as a mismatch
    // instead of reading past the list.
    if (requests.empty()) {
        return {};
    }
    const std::string& request = requests.back();
    // find gives the start of the blank line and the +4 keeps the CRLFCRLF itself, which is why
    // every expected head ends in "\r\n\r\n".
    return request.substr(0, request.find("\r\n\r\n") + 4);
}

// Everything after the first blank line, as received, embedded zero bytes included; with several
// requests recorded, only the last one is looked at.
std::string requestBody(const ScriptedSocketServer& server) {
    const std::string request = server.requests().back();
    return request.substr(request.find("\r\n\r\n") + 4);
}

// Pins the whole head of a plain GET: request line, Host with the server's port, the default
// agent, then Accept, Referer (the URL itself), Accept-Language and Content-Type, sent even though
// there is no body.
TEST(HttpClientWire, FetchTextSendsExactlyTheDefaultHeaderBlock) {
    const auto server = answering(httpResponse("HTTP/1.1 200 OK", "", "ok"));
    const std::string url = server.url("/a/b?x=1&zh=YQ==&mm=1");
    EXPECT_EQ(fetchText(url), "ok");
    EXPECT_EQ(requestHead(server),
              "GET /a/b?x=1&zh=YQ==&mm=1 HTTP/1.1\r\n"
              "Host: 127.0.0.1:" +
                  std::to_string(server.port()) +
                  "\r\n"
                  "User-Agent: Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)\r\n"
                  "Accept: */*\r\n"
                  "Referer: " +
                  url +
                  "\r\n"
                  "Accept-Language: zh-cn\r\n"
                  "Content-Type: application/x-www-form-urlencoded\r\n\r\n");
}

// httpRequest writes the completed block back into exchange.headers: the caller's line first, the
// defaults after it, joined by CRLF with none at the end. On the wire only Host and User-Agent go
// in front of that block.
TEST(HttpClientWire, CallerLinesComeFirstAndTheBlockSentIsReturned) {
    const auto server = answering(httpResponse("HTTP/1.1 200 OK", "", "ok"));
    const std::string url = server.url("/p");
    HttpExchange exchange;
    exchange.headers = "X-A: 1";
    EXPECT_EQ(httpRequest(url, exchange), "ok");
    const std::string expectedBlock =
        "X-A: 1\r\nAccept: */*\r\nReferer: " + url +
        "\r\nAccept-Language: zh-cn\r\nContent-Type: application/x-www-form-urlencoded";
    EXPECT_EQ(exchange.headers, expectedBlock);
    EXPECT_EQ(requestHead(server),
              "GET /p HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.port()) +
                  "\r\nUser-Agent: " + defaultUserAgent + "\r\n" + expectedBlock + "\r\n\r\n");
}

TEST(HttpClientWire, CallersAgentIsSentOnce) {
    const auto server = answering(httpResponse("HTTP/1.1 200 OK", "", ""));
    HttpExchange exchange;
    // The agent value carries two inner spaces and a trailing space, to show the caller's line is
    // passed on untouched rather than re-formatted.
    exchange.headers = "User-Agent:  Velmora-Test/1 \r\nAccept: text/plain";
    httpRequest(server.url("/"), exchange);
    const std::string head = requestHead(server);
    // The caller's lines stay where they were, byte for byte, with the appended Referer straight
    // after them.
    EXPECT_NE(head.find("\r\nUser-Agent:  Velmora-Test/1 \r\nAccept: text/plain\r\nReferer: "),
              std::string::npos)
        << head;
    // Equal first and last positions mean the name appears once: the caller's agent replaces the
    // default one instead of being added beside it, and the caller's Accept likewise keeps the
    // default Accept out.
    EXPECT_EQ(head.find("User-Agent:"), head.rfind("User-Agent:"));
    EXPECT_EQ(head.find("Accept: */*"), std::string::npos);
}

TEST(HttpClientWire, MethodOutsideTheRangeIsGet) {
    // One value below and one above the enum's range; both fall back to GET with no body, and
    // postText is not copied into postBytes.
    for (const int method : {-1, 7}) {
        // A fresh server each round keeps requestHead and requestBody looking at this round's
        // request only.
        const auto server = answering(httpResponse("HTTP/1.1 200 OK", "", "x"));
        HttpExchange exchange;
        exchange.method = static_cast<HttpMethod>(method);
        exchange.postText = "ignored";
        EXPECT_EQ(httpRequest(server.url("/m"), exchange), "x");
        EXPECT_TRUE(requestHead(server).starts_with("GET /m HTTP/1.1\r\n"));
        EXPECT_EQ(requestBody(server), "");
        EXPECT_EQ(exchange.postBytes, "");
    }
}

// With postBytes empty, postText becomes the body and is copied into postBytes; "a=1&b=2" gives
// Content-Length 7, and the default Content-Type still appears only once.
TEST(HttpClientWire, PostSendsPostTextWhenNoBytesAreGiven) {
    const auto server = answering(httpResponse("HTTP/1.1 200 OK", "", "done"));
    HttpExchange exchange;
    exchange.method = HttpMethod::post;
    exchange.postText = "a=1&b=2";
    EXPECT_EQ(httpRequest(server.url("/post"), exchange), "done");
    EXPECT_EQ(exchange.postBytes, "a=1&b=2");
    const std::string head = requestHead(server);
    EXPECT_TRUE(head.starts_with("POST /post HTTP/1.1\r\n"));
    EXPECT_NE(head.find("\r\nContent-Length: 7\r\n"), std::string::npos);
    EXPECT_EQ(head.find("Content-Type:"), head.rfind("Content-Type:"));
    EXPECT_EQ(requestBody(server), "a=1&b=2");
}

TEST(HttpClientWire, PostBytesWinOverPostTextAndMayHoldZeros) {
    const auto server = answering(httpResponse("HTTP/1.1 200 OK", "", ""));
    HttpExchange exchange;
    exchange.method = HttpMethod::post;
    exchange.postText = "unused";
    // Built with an explicit length so the zero byte in the middle survives; it is sent intact,
    // and postText is ignored.
    exchange.postBytes = std::string("a\0b", 3);
    httpRequest(server.url("/"), exchange);
    EXPECT_EQ(requestBody(server), std::string("a\0b", 3));
}

// libcurl adds "Expect: 100-continue" to large POSTs by default and waits for the server; 2 MiB is
// well past that size, so the absent Expect line and the full body received show the client sends
// everything at once.
TEST(HttpClientWire, LargePostIsSentWithoutWaitingForContinue) {
    const auto server = answering(httpResponse("HTTP/1.1 200 OK", "", "big"));
    HttpExchange exchange;
    exchange.method = HttpMethod::post;
    exchange.postBytes = std::string(2 * 1024 * 1024, 'p');
    EXPECT_EQ(httpRequest(server.url("/"), exchange), "big");
    EXPECT_EQ(requestHead(server).find("Expect:"), std::string::npos);
    EXPECT_EQ(requestBody(server).size(), exchange.postBytes.size());
}

TEST(HttpClientWire, HeadSendsItsBodyAndReadsNone) {
    // The response promises 50 body bytes and sends none; a HEAD reply is never read for a body,
    // so the call returns empty text at once instead of waiting for the 50 bytes.
    const auto server = answering("HTTP/1.1 200 OK\r\nContent-Length: 50\r\nX-Head: yes\r\n\r\n");
    HttpExchange exchange;
    exchange.method = HttpMethod::head;
    exchange.postText = "q=1";
    EXPECT_EQ(httpRequest(server.url("/h"), exchange), "");
    EXPECT_TRUE(requestHead(server).starts_with("HEAD /h HTTP/1.1\r\n"));
    // HEAD still carries postText as its request body.
    EXPECT_EQ(requestBody(server), "q=1") << server.requests().back();
    EXPECT_NE(exchange.responseHeaders.find("X-Head: yes"), std::string::npos);
}

TEST(HttpClientWire, CookieLineIsSentWhenCookiesAreGiven) {
    const auto server = answering(httpResponse(
        "HTTP/1.1 200 OK", "Set-Cookie: b=deleted\r\nset-cookie: c=3; path=/\r\n", ""));
    HttpExchange exchange;
    exchange.cookies = "a=1; b=2";
    httpRequest(server.url("/"), exchange);
    EXPECT_TRUE(requestHead(server).ends_with("\r\nCookie: a=1; b=2\r\n\r\n"));
    // Only name=value of each Set-Cookie line is kept, in the order received; the "; path=/"
    // attribute is dropped.
    EXPECT_EQ(exchange.receivedCookies, "b=deleted; c=3");
    // Merging puts received cookies first, then old ones not replaced: "a=1; b=2" with "b=deleted;
    // c=3" drops b, adds c and keeps a, giving "c=3; a=1".
    EXPECT_EQ(exchange.cookies, "c=3; a=1");
}

TEST(HttpClientWire, EmptyCookiesSendNoLineButAreStillMerged) {
    const auto server = answering(httpResponse(
        "HTTP/1.1 200 OK",
        "Set-Cookie: x = 1\r\nSet-Cookie: x=1; HttpOnly\r\nSet-Cookie: y=deleted\r\n", ""));
    HttpExchange exchange;
    exchange.cookies = "";
    httpRequest(server.url("/"), exchange);
    // An empty but present cookie string sends no Cookie line, yet the received cookies still
    // merge into it.
    EXPECT_EQ(requestHead(server).find("Cookie:"), std::string::npos);
    EXPECT_EQ(exchange.cookies, "x=1");
}

TEST(HttpClientWire, CookiesNotGivenAreLeftAlone) {
    const auto server = answering(httpResponse("HTTP/1.1 200 OK", "Set-Cookie: s=1\r\n", ""));
    HttpExchange exchange;
    httpRequest(server.url("/"), exchange);
    EXPECT_EQ(exchange.receivedCookies, "s=1");
    // With cookies unset the received ones are reported but not stored, so the exchange keeps no
    // cookie jar of its own.
    EXPECT_FALSE(exchange.cookies.has_value());
    // Nothing is kept between calls: the next request carries no cookie.
    httpRequest(server.url("/"), exchange);
    EXPECT_EQ(requestHead(server).find("Cookie:"), std::string::npos);
}

TEST(HttpClientWire, SetCookieInAnyLetterCaseIsNormalised) {
    const auto server = answering(
        httpResponse("HTTP/1.1 200 OK", "set-cookie: a=1; path=/\r\nSET-COOKIE: b=2\r\n", "x"));
    HttpExchange exchange;
    EXPECT_EQ(httpRequest(server.url("/"), exchange), "x");
    EXPECT_EQ(exchange.receivedCookies, "a=1; b=2");
    // The Content-Length line comes from httpResponse for the one-byte body; normalisation
    // rewrites the Set-Cookie names inside responseHeaders too, so callers see one spelling.
    EXPECT_TRUE(exchange.responseHeaders.starts_with("HTTP/1.1 200 OK\r\nContent-Length: 1\r\n"));
    EXPECT_NE(exchange.responseHeaders.find("\r\nSet-Cookie: a=1; path=/\r\nSet-Cookie: b=2\r\n"),
              std::string::npos);
    EXPECT_TRUE(exchange.responseHeaders.ends_with("\r\n\r\n"));
}

TEST(HttpClientWire, HeaderBlockOverCapacityIsNotRead) {
    // Over 6000 bytes of padding pushes the header block past responseHeaderCapacity.
    const std::string padding = "X-Padding: " + std::string(6000, 'p') + "\r\n";
    const auto server =
        answering(httpResponse("HTTP/1.1 200 OK", "Set-Cookie: a=1\r\n" + padding, "body"));
    HttpExchange exchange;
    // The body is still returned, but headers and cookies come back empty rather than cut short.
    EXPECT_EQ(httpRequest(server.url("/"), exchange), "body");
    EXPECT_EQ(exchange.responseHeaders, "");
    EXPECT_EQ(exchange.receivedCookies, "");
}

TEST(HttpClientWire, HeaderBlockJustUnderCapacityIsRead) {
    const std::string statusLine = "HTTP/1.1 200 OK";
    // fixedPart is the block without its padding, including the Content-Length: 4 that
    // httpResponse adds for "body".
    const std::string fixedPart =
        statusLine + "\r\nContent-Length: 4\r\nSet-Cookie: a=1\r\nX-Padding: \r\n\r\n";
    // Padding fills the block to one byte under the capacity: with capacity C the block is C - 1
    // bytes long.
    const std::string padding = std::string(responseHeaderCapacity - 1 - fixedPart.size(), 'p');
    const auto server = answering(
        httpResponse(statusLine, "Set-Cookie: a=1\r\nX-Padding: " + padding + "\r\n", "body"));
    HttpExchange exchange;
    EXPECT_EQ(httpRequest(server.url("/"), exchange), "body");
    // The whole C - 1 byte block is kept and its cookie read.
    EXPECT_EQ(exchange.responseHeaders.size(), responseHeaderCapacity - 1);
    EXPECT_EQ(exchange.receivedCookies, "a=1");
}

TEST(HttpClientWire, ServerClosingMidBodyGivesEmpty) {
    const auto server =
        answering("HTTP/1.1 200 OK\r\nContent-Length: 100\r\nSet-Cookie: a=1\r\n\r\npartial");
    HttpExchange exchange;
    exchange.cookies = "k=1";
    EXPECT_EQ(httpRequest(server.url("/"), exchange), "");
    EXPECT_EQ(exchange.responseHeaders, "");
    EXPECT_EQ(exchange.receivedCookies, "");
    // A failed transfer clears body, headers and received cookies, and cookies is left exactly as
    // given, not merged.
    EXPECT_EQ(exchange.cookies, "k=1");
    EXPECT_EQ(fetchText(server.url("/")), "");
}

// An exchange whose limits let a test of a slow server end in seconds.
HttpExchange quickExchange() {
    HttpExchange exchange;
    // Small limits let a stalled transfer fail within a few seconds instead of waiting on the
    // client's defaults.
    exchange.connectTimeout = 2;
    exchange.lowSpeedTime = 1;
    return exchange;
}

TEST(HttpClientWire, ServerThatNeverAnswersIsAbandoned) {
    // The connection is accepted but nothing is ever sent, so the request can end only through a
    // timeout.
    const ScriptedSocketServer silent([](const auto& connection) { connection.holdOpen(); });
    HttpExchange exchange = quickExchange();
    EXPECT_EQ(httpRequest(silent.url("/"), exchange), "");
}

TEST(HttpClientWire, ServerThatStallsMidBodyIsAbandoned) {
    const ScriptedSocketServer stalling([](const auto& connection) {
        // Four of the promised 100 bytes arrive and then nothing; the partial body is not
        // returned.
        connection.send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nsome");
        connection.holdOpen();
    });
    HttpExchange exchange = quickExchange();
    EXPECT_EQ(httpRequest(stalling.url("/"), exchange), "");
}

TEST(HttpClientWire, BodyWithoutLengthIsReadToTheClose) {
    // With neither Content-Length nor chunking, the body runs until the server closes the
    // connection.
    const auto server = answering("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nuntil close");
    EXPECT_EQ(fetchText(server.url("/")), "until close");
}

TEST(HttpClientWire, SecureUrlSpeaksTls) {
    // This server sends nothing back; it only records what the client sends first.
    const ScriptedSocketServer server([](const auto&) {});
    const std::string url = "https://127.0.0.1:" + std::to_string(server.port()) + "/";
    // The handshake never completes, so the result is empty; what matters is the first byte the
    // client sent.
    EXPECT_EQ(fetchText(url), "");
    ASSERT_FALSE(server.requests().empty());
    ASSERT_FALSE(server.requests().front().empty());
    EXPECT_EQ(static_cast<unsigned char>(server.requests().front()[0]),
              0x16); // a TLS handshake record
}

// Without a scheme the URL is fetched as plain http, the path keeps its letter case, and Referer
// carries the URL exactly as given.
TEST(HttpClientWire, SchemeLessUrlIsPlainHttp) {
    const auto server = answering(httpResponse("HTTP/1.1 200 OK", "", "plain"));
    const std::string url = "127.0.0.1:" + std::to_string(server.port()) + "/Path?Q=A";
    EXPECT_EQ(fetchText(url), "plain");
    EXPECT_TRUE(requestHead(server).starts_with("GET /Path?Q=A HTTP/1.1\r\n"));
    EXPECT_NE(requestHead(server).find("\r\nReferer: " + url + "\r\n"), std::string::npos);
}

TEST(HttpClientWire, UrlWithoutPathAsksForRoot) {
    const auto server = answering(httpResponse("HTTP/1.1 200 OK", "", "root"));
    // A URL that ends after the port is requested as "/".
    EXPECT_EQ(fetchText("http://127.0.0.1:" + std::to_string(server.port())), "root");
    EXPECT_TRUE(requestHead(server).starts_with("GET / HTTP/1.1\r\n"));
}

TEST(HttpClientWire, BytesThatCannotStandInARequestLineAreEscaped) {
    const auto server = answering(httpResponse("HTTP/1.1 200 OK", "", "ok"));
    // The space, the two non-ASCII bytes and "#" are each percent-encoded with upper-case hex, so
    // the fragment travels inside the query instead of being cut off.
    EXPECT_EQ(fetchText(server.url("/p?a=b c&d=\xD6\xD0#frag")), "ok");
    EXPECT_TRUE(requestHead(server).starts_with("GET /p?a=b%20c&d=%D6%D0%23frag HTTP/1.1\r\n"));
}

// Redirects are followed by default, and responseHeaders then holds the final response; with
// noRedirect the 302's own body and Location come back instead.
TEST(HttpClient, RedirectsAreFollowedUnlessSwitchedOff) {
    ScriptedHttpServer server;
    server.route("/from", [](const httplib::Request&, httplib::Response& res) {
        res.status = 302;
        res.set_header("Location", "/to");
        res.set_content("moved", "text/plain");
    });
    server.route("/to", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("X-Final", "1");
        res.set_content("arrived", "text/plain");
    });
    HttpExchange followed;
    EXPECT_EQ(httpRequest(server.url("/from"), followed), "arrived");
    EXPECT_TRUE(followed.responseHeaders.starts_with("HTTP/1.1 200"));
    EXPECT_NE(followed.responseHeaders.find("X-Final: 1"), std::string::npos);

    HttpExchange notFollowed;
    notFollowed.noRedirect = true;
    EXPECT_EQ(httpRequest(server.url("/from"), notFollowed), "moved");
    EXPECT_TRUE(notFollowed.responseHeaders.starts_with("HTTP/1.1 302"));
    EXPECT_NE(notFollowed.responseHeaders.find("Location: /to"), std::string::npos);
}

TEST(HttpClient, Ipv6AddressInBracketsIsReached) {
    ScriptedHttpServer server("::1");
    // The server could not bind to ::1 here, so the test is skipped instead of failing.
    if (!server.bound()) {
        GTEST_SKIP() << "no IPv6 loopback address here";
    }
    server.answer("/dl.php", "over ipv6");
    EXPECT_EQ(fetchText(server.url("/dl.php")), "over ipv6");
}

// A HEAD carrying a body still reaches the final 200 through the redirect, and no body is read
// from it.
TEST(HttpClient, HeadWithBodyFollowsRedirects) {
    ScriptedHttpServer server;
    server.route("/from",
                 [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/to"); });
    server.route("/to", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("X-Final", "1");
        res.set_content("not sent for HEAD", "text/plain");
    });
    HttpExchange exchange;
    exchange.method = HttpMethod::head;
    exchange.postText = "q=1";
    EXPECT_EQ(httpRequest(server.url("/from"), exchange), "");
    EXPECT_TRUE(exchange.responseHeaders.starts_with("HTTP/1.1 200")) << exchange.responseHeaders;
    EXPECT_NE(exchange.responseHeaders.find("X-Final: 1"), std::string::npos);

    // The copy carries over the filled-in headers and old responseHeaders; the new call replaces
    // responseHeaders with the 302's.
    HttpExchange notFollowed = exchange;
    notFollowed.noRedirect = true;
    EXPECT_EQ(httpRequest(server.url("/from"), notFollowed), "");
    EXPECT_TRUE(notFollowed.responseHeaders.starts_with("HTTP/1.1 302"));
}

// A route that redirects to itself runs past the redirect limit and reports libcurl's
// too-many-redirects code.
TEST(HttpClient, EndlessRedirectsFail) {
    ScriptedHttpServer server;
    server.route("/loop",
                 [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
    HttpExchange exchange;
    EXPECT_EQ(httpRequest(server.url("/loop"), exchange), "");
    EXPECT_EQ(exchange.error.code, CURLE_TOO_MANY_REDIRECTS) << exchange.error.message;
}

// 4xx and 5xx answers are not errors: the body comes back, status holds the code, and error stays
// false.
TEST(HttpClient, ErrorBodiesAreReturned) {
    ScriptedHttpServer server;
    server.answer("/missing", ScriptedReply{"not here", "text/plain", 404});
    server.answer("/broken", ScriptedReply{"oops", "text/plain", 500});
    struct Case {
        const char* path;
        const char* body;
        long status;
    };
    for (const Case& c : {Case{"/missing", "not here", 404}, Case{"/broken", "oops", 500}}) {
        HttpExchange exchange;
        EXPECT_EQ(httpRequest(server.url(c.path), exchange), c.body);
        EXPECT_EQ(exchange.status, c.status) << c.path;
        EXPECT_FALSE(exchange.error) << exchange.error.message;
    }
}

TEST(HttpClient, BodyWithZeroByte) {
    const std::string body("ab\0cd", 5);
    ScriptedHttpServer server;
    server.answer("/zero", ScriptedReply{body, "application/octet-stream"});
    HttpExchange exchange;
    EXPECT_EQ(httpRequest(server.url("/zero"), exchange), body);
    // httpRequest returns all 5 bytes; fetchText's result stops at the zero byte, giving "ab".
    EXPECT_EQ(fetchText(server.url("/zero")), "ab");
}

// A body of `size` bytes, sent with its length or in chunks.
void serveBodyOf(ScriptedHttpServer& server, std::size_t size) {
    server.route("/sized", [size](const httplib::Request&, httplib::Response& res) {
        // Content-Length announces size up front; httplib keeps calling with the length still
        // owed, each call writing at most 64 KiB, so the offset is not needed.
        res.set_content_provider(
            size, "application/octet-stream",
            [](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                static const std::string block(64 * 1024, 'z');
                sink.write(block.data(), std::min(length, block.size()));
                static_cast<void>(offset);
                return true;
            });
    });
    server.route("/chunked", [size](const httplib::Request&, httplib::Response& res) {
        // No length is sent: each call writes min(size - offset, 64 KiB) and ends the stream with
        // done once offset reaches size, so the client learns the total only while reading.
        res.set_chunked_content_provider(
            "application/octet-stream", [size](std::size_t offset, httplib::DataSink& sink) {
                static const std::string block(64 * 1024, 'z');
                if (offset >= size) {
                    sink.done();
                    return true;
                }
                return sink.write(block.data(), std::min(size - offset, block.size()));
            });
    });
}

TEST(HttpClient, BodyUpToTheCapIsRead) {
    ScriptedHttpServer server;
    // Exactly maxBodyBytes is accepted with both framings.
    serveBodyOf(server, maxBodyBytes);
    HttpExchange exchange;
    EXPECT_EQ(httpRequest(server.url("/sized"), exchange).size(), maxBodyBytes);
    HttpExchange chunked;
    EXPECT_EQ(httpRequest(server.url("/chunked"), chunked).size(), maxBodyBytes);
}

TEST(HttpClient, BodyOverTheCapGivesEmpty) {
    ScriptedHttpServer server;
    serveBodyOf(server, maxBodyBytes + 1);
    // Whether the length is announced or only found out on the way, the failure says why.
    for (const char* path : {"/sized", "/chunked"}) {
        HttpExchange exchange;
        EXPECT_EQ(httpRequest(server.url(path), exchange), "") << path;
        EXPECT_EQ(exchange.error.code, CURLE_FILESIZE_EXCEEDED) << path;
        // The message gives the cap as 67108864 bytes (64 MiB); status stays 0 on this failure
        // even though a response head arrived.
        EXPECT_EQ(exchange.error.message, "body larger than 67108864 bytes") << path;
        EXPECT_EQ(exchange.status, 0) << path;
    }
}

TEST(HttpClient, UnreachablePortGivesEmpty) {
    const std::string url =
        "http://127.0.0.1:" + std::to_string(testing::unusedLoopbackPort()) + "/x";
    EXPECT_EQ(fetchText(url), "");
    HttpExchange exchange;
    // Stale outputs and an untidy cookie string show what a connection failure still changes.
    exchange.cookies = "a = 1";
    exchange.responseHeaders = "stale";
    exchange.receivedCookies = "stale";
    EXPECT_EQ(httpRequest(url, exchange), "");
    EXPECT_EQ(exchange.error.code, CURLE_COULDNT_CONNECT) << exchange.error.message;
    EXPECT_EQ(exchange.status, 0);
    EXPECT_EQ(exchange.responseHeaders, "");
    EXPECT_EQ(exchange.receivedCookies, "");
    // Even with no connection, cookies is normalised ("a = 1" to "a=1"), stale outputs are
    // cleared, and headers is completed.
    EXPECT_EQ(exchange.cookies, "a=1");
    EXPECT_TRUE(exchange.headers.starts_with("Accept: */*\r\nReferer: " + url));
}

// The environment's proxy variables are not the program's configuration.
class ProxyEnvironment {
public:
    // Sets every listed variable, lower and upper case, to the same proxy address, overwriting any
    // value already there.
    explicit ProxyEnvironment(const std::string& proxy) {
        for (const char* name : names) {
            setenv(name, proxy.c_str(), 1);
        }
    }
    // Removes all of them when the object goes out of scope.
    ~ProxyEnvironment() {
        for (const char* name : names) {
            unsetenv(name);
        }
    }

private:
    static constexpr const char* names[] = {"http_proxy",  "HTTP_PROXY", "https_proxy",
                                            "HTTPS_PROXY", "ALL_PROXY",  "all_proxy"};
};

TEST(HttpClient, EnvironmentProxyIsIgnored) {
    const auto server = answering(httpResponse("HTTP/1.1 200 OK", "", "direct"));
    // The proxy points at an unused port, so "direct" can only come from going straight to the
    // server; a request line of "/d" rather than an absolute URL confirms no proxy was spoken to.
    const ProxyEnvironment proxy("http://127.0.0.1:" +
                                 std::to_string(testing::unusedLoopbackPort()));
    EXPECT_EQ(fetchText(server.url("/d")), "direct");
    EXPECT_TRUE(requestHead(server).starts_with("GET /d HTTP/1.1\r\n"));
}

struct BadUrlCase {
    // Used as the suffix of each generated test name.
    const char* name;
    std::string url;
};

class BadUrl : public ::testing::TestWithParam<BadUrlCase> {};

// A URL the client refuses leaves the exchange untouched: headers are not completed, cookies not
// normalised, responseHeaders not cleared, unlike a connection failure, which changes all three.
TEST_P(BadUrl, GivesEmptyAndLeavesTheExchangeAlone) {
    HttpExchange exchange;
    exchange.headers = "X-Keep: 1";
    exchange.cookies = "a=1";
    exchange.responseHeaders = "before";
    EXPECT_EQ(httpRequest(GetParam().url, exchange), "");
    EXPECT_EQ(exchange.headers, "X-Keep: 1");
    EXPECT_EQ(exchange.cookies, "a=1");
    EXPECT_EQ(exchange.responseHeaders, "before");
    EXPECT_EQ(fetchText(GetParam().url), "");
}

// PortTooLarge is above 65535, HeaderInjection smuggles a CRLF into the path, and UserInfo is
// refused outright rather than stripped.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadUrl,
    ::testing::Values(BadUrlCase{"Empty", ""}, BadUrlCase{"OnlyScheme", "http://"},
                      BadUrlCase{"NoHost", "http:///path"},
                      BadUrlCase{"PortTooLarge", "http://127.0.0.1:70000/"},
                      BadUrlCase{"NegativePort", "http://127.0.0.1:-5/"},
                      BadUrlCase{"SpaceInHost", "http://a b/"},
                      BadUrlCase{"UserInfo", "http://user@127.0.0.1/"},
                      BadUrlCase{"HeaderInjection", "http://127.0.0.1:1/x\r\nX-Injected: 1"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace velmora
