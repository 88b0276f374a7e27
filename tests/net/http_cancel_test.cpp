/*
 * Tests the cancel flag of HttpExchange. A transfer stalled at different points is released by
 * setting the flag from another thread and returns empty soon after, with response headers and
 * received cookies left empty and the sent cookies unchanged. A flag already set means nothing
 * reaches the server, and a flag left clear leaves a normal exchange untouched.
 */
#include "net/http_client.h"
#include "scripted_socket_server.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace velmora {
namespace {

using testing::ScriptedSocketServer;

// Well inside the 60 s low-speed time-out that would otherwise end these transfers.
constexpr auto returnBound = std::chrono::seconds(40);

// Polls every 5 ms until the server has seen count requests, and gives up with false after 20 s.
bool waitForRequests(const ScriptedSocketServer& server, std::size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (server.requests().size() < count) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

struct StalledCase {
    const char* name;
    // An HttpMethod given as a number and cast in the test.
    int method;
    ScriptedSocketServer::Script script;
    // The number of requests the server must have seen before the flag is set: 2 for the redirect
    // case, which asks /from and then /to.
    std::size_t requestsBeforeTheStall;
};

class CancelledTransfer : public ::testing::TestWithParam<StalledCase> {};

TEST_P(CancelledTransfer, ReturnsEmptyLongBeforeTheTimeOuts) {
    const ScriptedSocketServer server(GetParam().script);
    std::atomic<bool> cancelled{false};
    HttpExchange exchange;
    exchange.method = static_cast<HttpMethod>(GetParam().method);
    exchange.postText = "q=1"; // a HEAD with a body follows its redirects itself
    exchange.cookies = "k=1";
    exchange.cancelled = &cancelled;
    auto request =
        std::async(std::launch::async, [&] { return httpRequest(server.url("/from"), exchange); });

    // The flag is set only once the transfer has reached its stall, so the cancel interrupts a
    // transfer in progress.
    ASSERT_TRUE(waitForRequests(server, GetParam().requestsBeforeTheStall));
    cancelled = true;
    // If the request has not returned within 40 s, the cancel did not take effect.
    ASSERT_EQ(request.wait_for(returnBound), std::future_status::ready);
    EXPECT_EQ(request.get(), "");
    EXPECT_EQ(exchange.responseHeaders, "");
    EXPECT_EQ(exchange.receivedCookies, "");
    // The cookies to send are left as given, even though the transfer was abandoned.
    EXPECT_EQ(exchange.cookies, "k=1");
}

void neverAnswer(const ScriptedSocketServer::Connection& connection) {
    connection.holdOpen();
}

void stallMidBody(const ScriptedSocketServer::Connection& connection) {
    // The response promises 100 bytes, sends 4 and then holds the connection open.
    connection.send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nsome");
    connection.holdOpen();
}

void redirectThenNeverAnswer(const ScriptedSocketServer::Connection& connection) {
    // The request line contains " /from " only for the first request; the redirect it gets sends
    // the client to /to, which never answers.
    if (connection.request().find(" /from ") != std::string::npos) {
        connection.send("HTTP/1.1 302 Found\r\nLocation: /to\r\nContent-Length: 0\r\n\r\n");
    } else {
        connection.holdOpen();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CancelledTransfer,
                         ::testing::Values(StalledCase{"GetNeverAnswered", 0, neverAnswer, 1},
                                           StalledCase{"GetStalledMidBody", 0, stallMidBody, 1},
                                           StalledCase{"PostStalledMidBody", 1, stallMidBody, 1},
                                           StalledCase{"HeadWithBodyRedirectedToASilentPage", 2,
                                                       redirectThenNeverAnswer, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HttpCancellation, GivenUpBeforehandSendsNothing) {
    const ScriptedSocketServer server([](const auto& connection) {
        connection.send(testing::httpResponse("HTTP/1.1 200 OK", "", "whole"));
    });
    const std::atomic<bool> cancelled{true};
    // With the flag already set, every method returns empty with no headers.
    for (const int method : {0, 1, 2}) {
        HttpExchange exchange;
        exchange.method = static_cast<HttpMethod>(method);
        exchange.postText = "q=1";
        exchange.cancelled = &cancelled;
        EXPECT_EQ(httpRequest(server.url("/"), exchange), "") << method;
        EXPECT_EQ(exchange.responseHeaders, "");
    }
    // The server takes connections one at a time in the order they came: once a later request
    // is answered, any connection the given-up ones had made has been taken before it.
    HttpExchange later;
    ASSERT_EQ(httpRequest(server.url("/later"), later), "whole");
    const std::vector<std::string> received = server.requests();
    // Only /later reached the server, so the given-up requests made no request the server took.
    ASSERT_EQ(received.size(), 1U);
    EXPECT_NE(received.front().find(" /later "), std::string::npos);
}

TEST(HttpCancellation, AFlagLeftClearChangesNothing) {
    const ScriptedSocketServer server([](const auto& connection) {
        connection.send(testing::httpResponse("HTTP/1.1 200 OK", "", "whole"));
    });
    const std::atomic<bool> cancelled{false};
    HttpExchange exchange;
    exchange.cancelled = &cancelled;
    EXPECT_EQ(httpRequest(server.url("/"), exchange), "whole");
    // With the flag clear, the headers are captured as usual.
    EXPECT_TRUE(exchange.responseHeaders.starts_with("HTTP/1.1 200 OK\r\n"));
}

} // namespace
} // namespace velmora
