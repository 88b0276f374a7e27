// The HTTP layer under connections an attacker would open: many slow ones from one address,
// headers without end, a request that never finishes arriving.
#include "raw_connection.h"
#include "service_engines.h"
#include "service_http.h"
#include "service_output.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace velmora::service::testing {
namespace {

class ConnectionLimits : public OnEachEngine {};

using namespace std::chrono_literals;

const std::string slowStart = "GET / HTTP/1.1\r\nHost: test\r\n";

velmora::testing::ServiceOptions withLimits(std::vector<std::string> arguments) {
    velmora::testing::ServiceOptions options;
    options.serveArguments = std::move(arguments);
    return options;
}

// Whether a whole request from `source` is answered 200 now.
bool servedFrom(const ServiceProcess& service, const std::string& source) {
    RawConnection connection(service.hostPort(), source);
    return connection.connected() && connection.send(closingGet("/")) &&
           statusOf(connection.receive(5s)) == 200;
}

TEST_P(ConnectionLimits, SlowConnectionsBeyondThePerAddressLimitAreRefusedWhileOthersAreServed) {
    ServiceProcess service(withLimits({"--max-per-address", "4", "--header-timeout", "60"}));
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 4; ++i) {
        slow.push_back(std::make_unique<RawConnection>(service.hostPort()));
        ASSERT_TRUE(slow.back()->send(slowStart));
    }
    // Connections being accepted at the same moment on several threads may pass the limit by
    // a few; wait until the four are in before the fifth comes.
    ASSERT_TRUE(openConnectionsReach(service, 4));
    // A fifth from the same address is closed unanswered; another address is served.
    RawConnection fifth(service.hostPort());
    fifth.send(closingGet("/"));
    bool closed = false;
    EXPECT_EQ(fifth.receive(10s, &closed), "");
    EXPECT_TRUE(closed);
    EXPECT_TRUE(servedFrom(service, "127.0.0.2"));
    // Once one of the slow ones goes, the address is served again.
    slow.pop_back();
    bool servedAgain = false;
    for (const auto until = std::chrono::steady_clock::now() + 10s;
         !servedAgain && std::chrono::steady_clock::now() < until;) {
        servedAgain = servedFrom(service, "127.0.0.1");
    }
    EXPECT_TRUE(servedAgain);
}

TEST_P(ConnectionLimits, HeadersBeyondTheCapAreAnswered431Or413AndTheConnectionClosed) {
    ServiceProcess service(withLimits({"--max-header-bytes", "8192"}));
    const struct {
        const char* name;
        std::string request;
    } cases[] = {
        {"many header lines", slowStart +
                                  [] {
                                      std::string lines;
                                      for (int i = 0; i < 400; ++i) {
                                          lines += "X-Filler-" + std::to_string(i) + ": " +
                                                   std::string(40, 'a') + "\r\n";
                                      }
                                      return lines + "\r\n";
                                  }()},
        {"one long header line", slowStart + "X-Long: " + std::string(16000, 'b') + "\r\n\r\n"},
    };
    for (const auto& c : cases) {
        RawConnection connection(service.hostPort());
        connection.send(c.request);
        bool closed = false;
        const std::string reply = connection.receive(10s, &closed);
        const int status = statusOf(reply);
        EXPECT_TRUE(status == 431 || status == 413) << c.name << ": " << reply.substr(0, 80);
        EXPECT_TRUE(closed) << c.name;
    }
    // Headers within the cap still pass.
    RawConnection fitting(service.hostPort());
    fitting.send(slowStart + "X-Fits: " + std::string(4000, 'c') + "\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(statusOf(fitting.receive(10s)), 200);
}

TEST_P(ConnectionLimits, ARequestWithABodyIsRefusedBeforeTheBodyIsRead) {
    ServiceProcess service;
    const struct {
        const char* name;
        std::string head;
    } cases[] = {
        {"length", "POST /payjs/dl.php HTTP/1.1\r\nHost: t\r\nContent-Length: 100000000\r\n\r\n"},
        {"chunked", "GET / HTTP/1.1\r\nHost: t\r\nTransfer-Encoding: chunked\r\n\r\n"},
    };
    for (const auto& c : cases) {
        RawConnection connection(service.hostPort());
        connection.send(c.head + "abc");
        bool closed = false;
        EXPECT_EQ(statusOf(connection.receive(10s, &closed)), 413) << c.name;
        EXPECT_TRUE(closed) << c.name;
    }
}

TEST_P(ConnectionLimits, ARequestNotArrivedByItsDeadlineIsDropped) {
    ServiceProcess service(withLimits({"--header-timeout", "1", "--keep-alive", "60"}));
    RawConnection slow(service.hostPort());
    ASSERT_TRUE(slow.send(slowStart));
    // A header line every 200 ms keeps the connection active, but never completes the request.
    bool dropped = false;
    for (int line = 0; line < 100 && !dropped; ++line) {
        dropped =
            !slow.send("X-Drip-" + std::to_string(line) + ": 1\r\n") || slow.closedWithin(200ms);
    }
    EXPECT_TRUE(dropped);
    EXPECT_TRUE(servedFrom(service, "127.0.0.1"));
}

TEST_P(ConnectionLimits, KeptAliveConnectionServesRequestAfterRequest) {
    ServiceProcess service(withLimits({"--header-timeout", "1", "--keep-alive", "60"}));
    RawConnection connection(service.hostPort());
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(connection.send("GET / HTTP/1.1\r\nHost: test\r\n\r\n")) << i;
        EXPECT_EQ(statusOf(connection.receive(1500ms)), 200) << i;
    }
}

VELMORA_ON_EACH_ENGINE(ConnectionLimits);

} // namespace
} // namespace velmora::service::testing
