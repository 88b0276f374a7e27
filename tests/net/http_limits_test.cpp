// The limits every request keeps whatever the server does: an overall transfer time, and no
// step down from https to plain http along a redirect chain.
#include "net/http_client.h"
#include "protocol/encoding.h"
#include "scripted_socket_server.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace velmora {
namespace {

using namespace std::chrono_literals;
using testing::ScriptedSocketServer;

// A body of 60 bytes sent 2 bytes every half second: fast enough never to trip the low-speed
// abort, slow enough that only the overall limit ends the transfer within 15 seconds.
constexpr std::size_t dribbledBytes = 60;

// Sends the head at once, then 2 bytes after each 500 ms pause: 30 pauses make the whole body take
// 15 seconds. A false from pause ends the handler before the rest is sent.
ScriptedSocketServer dribblingServer() {
    return ScriptedSocketServer([](const auto& connection) {
        connection.send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(dribbledBytes) +
                        "\r\n\r\n");
        for (std::size_t sent = 0; sent < dribbledBytes; sent += 2) {
            if (!connection.pause(500ms)) {
                return;
            }
            connection.send("ab");
        }
    });
}

TEST(HttpTransferLimit, DribblingServerIsCutOffByTheOverallLimit) {
    const ScriptedSocketServer server = dribblingServer();
    HttpExchange exchange;
    // A 2-second overall limit cuts off the 15-second body, even though data never stops flowing
    // long enough to trip the low-speed limit.
    exchange.transferTimeout = 2;
    EXPECT_EQ(httpRequest(server.url("/"), exchange), "");
    // Although the head arrived complete, the failure clears responseHeaders too.
    EXPECT_EQ(exchange.responseHeaders, "");
}

// A loopback https server with a certificate for 127.0.0.1 carried beside the tests (its own
// authority, valid 2000-2199), and a plain one. Each can send a redirect to any address.
class RedirectServers {
public:
    // Handlers are attached before binding, ports come from bind_to_any_port, each server listens
    // on its own jthread, and the loop spins until both report running so no request races the
    // listeners.
    RedirectServers()
        : m_secure(VELMORA_NET_TEST_DATA "/loopback-cert.pem",
                   VELMORA_NET_TEST_DATA "/loopback-key.pem") {
        serveOn(m_secure, m_secureHits);
        serveOn(m_plain, m_plainHits);
        m_securePort = m_secure.bind_to_any_port("127.0.0.1");
        m_plainPort = m_plain.bind_to_any_port("127.0.0.1");
        m_threads.emplace_back([this] { m_secure.listen_after_bind(); });
        m_threads.emplace_back([this] { m_plain.listen_after_bind(); });
        while (!m_secure.is_running() || !m_plain.is_running()) {
            std::this_thread::sleep_for(1ms);
        }
    }
    // stop makes each listen_after_bind return; m_threads is declared last, so its jthreads join
    // before the servers they run are destroyed.
    ~RedirectServers() {
        m_secure.stop();
        m_plain.stop();
    }

    std::string secure(const std::string& path) const {
        return "https://127.0.0.1:" + std::to_string(m_securePort) + path;
    }
    std::string plain(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(m_plainPort) + path;
    }
    // Requests that reached the plain server's landing page.
    int plainLandings() const { return m_plainHits.load(); }

private:
    // "/go?to=ADDRESS" (the address percent-coded) redirects there; "/landing" answers "landed".
    template <typename Server> static void serveOn(Server& server, std::atomic<int>& hits) {
        // hits is captured by reference and is atomic because handlers run on the listener threads
        // while the test reads the count.
        const auto handler = [&hits](const httplib::Request& request, httplib::Response& response) {
            if (request.path == "/landing") {
                ++hits;
                response.set_content("landed", "text/plain");
            } else {
                // Any other path sends a 302 to the "to" parameter, which httplib hands over
                // already decoded; that is why every start address percent-encodes the next hop.
                response.set_redirect(request.get_param_value("to"), 302);
            }
        };
        server.Get(".*", handler);
        server.Post(".*", handler);
        // HEAD is answered in the pre-routing step with the same handler and marked Handled, so
        // routing never runs for it.
        server.set_pre_routing_handler([handler](const auto& request, auto& response) {
            if (request.method == "HEAD") {
                handler(request, response);
                return httplib::Server::HandlerResponse::Handled;
            }
            return httplib::Server::HandlerResponse::Unhandled;
        });
    }

    httplib::SSLServer m_secure;
    httplib::Server m_plain;
    std::atomic<int> m_secureHits{0};
    std::atomic<int> m_plainHits{0};
    int m_securePort = 0;
    int m_plainPort = 0;
    std::vector<std::jthread> m_threads;
};

struct RedirectCase {
    const char* name;
    // Builds the first address from the servers.
    std::string (*start)(const RedirectServers& servers);
    HttpMethod method;
    // Whether the chain should end at the landing page, or be refused with nothing returned.
    bool followed;
};

// gtest prints a case through this, so a failure shows the case's name rather than raw bytes.
void PrintTo(const RedirectCase& redirectCase, std::ostream* out) {
    *out << redirectCase.name;
}

class HttpRedirectScheme : public ::testing::TestWithParam<RedirectCase> {};

TEST_P(HttpRedirectScheme, NeverStepsDownFromHttps) {
    const RedirectServers servers;
    HttpExchange exchange;
    // The loopback certificate is its own authority, so passing it as the trusted authority lets
    // the secure server pass verification.
    exchange.certificateAuthorities = VELMORA_NET_TEST_DATA "/loopback-cert.pem";
    exchange.method = GetParam().method;
    const bool headWithBody = GetParam().method == HttpMethod::head;
    // A HEAD case carries a body, which makes the client follow redirects by hand; the step-down
    // check must hold on that path too.
    exchange.postText = headWithBody ? "a=1" : "";
    const Bytes body = httpRequest(GetParam().start(servers), exchange);
    if (GetParam().followed) {
        EXPECT_EQ(body, headWithBody ? "" : "landed");
        EXPECT_NE(exchange.responseHeaders.find("HTTP/1.1 200"), std::string::npos);
    } else {
        EXPECT_EQ(body, "");
        EXPECT_EQ(exchange.responseHeaders, "");
        // Only landing-page hits are counted, so the plain /go hop at the start of the
        // plain-through-https case does not count as a step down.
        EXPECT_EQ(servers.plainLandings(), 0) << "a plain request went out after an https one";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HttpRedirectScheme,
    ::testing::Values(
        RedirectCase{"HttpsToHttpsIsFollowed",
                     [](const RedirectServers& s) {
                         return s.secure("/go?to=" + percentEncode(s.secure("/landing")));
                     },
                     HttpMethod::get, true},
        RedirectCase{"HttpToHttpsIsFollowed",
                     [](const RedirectServers& s) {
                         return s.plain("/go?to=" + percentEncode(s.secure("/landing")));
                     },
                     HttpMethod::get, true},
        RedirectCase{"HttpsToHttpIsRefused",
                     [](const RedirectServers& s) {
                         return s.secure("/go?to=" + percentEncode(s.plain("/landing")));
                     },
                     HttpMethod::get, false},
        RedirectCase{"HttpsToHttpIsRefusedForPost",
                     [](const RedirectServers& s) {
                         return s.secure("/go?to=" + percentEncode(s.plain("/landing")));
                     },
                     HttpMethod::post, false},
        RedirectCase{"HttpThroughHttpsBackToHttpIsRefused",
                     [](const RedirectServers& s) {
                         // The chain runs plain, then secure, then plain; only the last hop goes
                         // down from https, and it is the one refused.
                         const std::string down =
                             s.secure("/go?to=" + percentEncode(s.plain("/landing")));
                         return s.plain("/go?to=" + percentEncode(down));
                     },
                     HttpMethod::get, false},
        RedirectCase{"HeadWithBodyFollowedByHandIsRefusedToo",
                     [](const RedirectServers& s) {
                         return s.secure("/go?to=" + percentEncode(s.plain("/landing")));
                     },
                     HttpMethod::head, false},
        RedirectCase{"HeadWithBodyFollowedByHandStaysSecure",
                     [](const RedirectServers& s) {
                         return s.secure("/go?to=" + percentEncode(s.secure("/landing")));
                     },
                     HttpMethod::head, true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace velmora
