// What the log says of an exchange: the cause of every failure, under the asking part's category,
// and never the query (accounts and passwords in reversible Base64) nor a cookie.
#include "net/exchange_log.h"
#include "net/http_client.h"
#include "net/net_log.h"
#include "scripted_socket_server.h"

#include <QLoggingCategory>
#include <QString>

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace velmora {
namespace {

using testing::httpResponse;
using testing::ScriptedSocketServer;

// One captured message: its level, its category name (empty when Qt gives none) and its text.
struct LoggedLine {
    QtMsgType type;
    std::string category;
    std::string text;
};

// Every line written through Qt's logging while it lives, from any thread.
class CapturedLog {
public:
    // The lines are static because a QtMessageHandler is a plain function pointer with no context.
    // Each CapturedLog clears them, so only one should be alive at a time.
    CapturedLog() {
        const std::lock_guard lock(s_mutex);
        s_lines.clear();
        // The previous handler is kept so the destructor can put it back.
        m_previous = qInstallMessageHandler(capture);
    }
    ~CapturedLog() { qInstallMessageHandler(m_previous); }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    std::vector<LoggedLine> lines() const {
        const std::lock_guard lock(s_mutex);
        return s_lines;
    }

private:
    static void capture(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        const std::lock_guard lock(s_mutex);
        // A message without a category is stored with an empty category name.
        s_lines.push_back({type, context.category != nullptr ? context.category : "",
                           text.toStdString()});
    }

    static inline std::mutex s_mutex;
    static inline std::vector<LoggedLine> s_lines;
    QtMessageHandler m_previous = nullptr;
};

// The member's secrets as the original requests carry them: in the query, and in a cookie.
constexpr const char* secretPassword = "c2SkfdK7XEScf0sgqcV="; // Base64 of "secretPassword"
constexpr const char* secretCookie = "session=9f8e7d6c5b4a";
// The query carries the account and password as the real requests do; it is appended after the
// path in every URL below.
const std::string secretQuery = std::string("?zh=member&mm=") + secretPassword + "&lx=qel";

void expectNoSecret(const std::string& line) {
    // No '?' means the whole query was dropped, not just masked; the cookie's value must not show
    // up either.
    EXPECT_EQ(line.find('?'), std::string::npos) << line;
    EXPECT_EQ(line.find("mm="), std::string::npos) << line;
    EXPECT_EQ(line.find(secretPassword), std::string::npos) << line;
    EXPECT_EQ(line.find("9f8e7d6c5b4a"), std::string::npos) << line;
}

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

// Keeps the connection open without replying, so the exchange only ends through a time-out or the
// cancel flag; in the refused case the server is never reached.
void holdOpen(const ScriptedSocketServer::Connection& connection) {
    connection.holdOpen();
}

struct FailureCase {
    const char* name;
    ScriptedSocketServer::Script script;
    bool refused;       // the request goes to a port nothing listens on
    bool cancelMidway;  // the flag is set once the server has the request
    long transferTimeout;
    NetLogArea area;
    const char* category;
    QtMsgType type;
    // The expected exchange.error.code; status is the expected HTTP status, 0 when none was
    // received.
    int curlCode;
    long status;
    const char* cause; // found in the logged line
};

class LoggedFailure : public ::testing::TestWithParam<FailureCase> {
protected:
    void SetUp() override {
        // Routes exchange outcomes into Qt logging; TearDown resets the filter rules and the sink,
        // so later tests start from the defaults.
        installExchangeLog();
        // A cancel is no failure: written only when debugging, as here.
        QLoggingCategory::setFilterRules(QStringLiteral("velmora.*.debug=true"));
    }
    void TearDown() override {
        QLoggingCategory::setFilterRules(QString());
        setExchangeLogSink(nullptr);
    }
};

TEST_P(LoggedFailure, SaysWhyUnderItsCategoryWithoutSecrets) {
    const FailureCase& c = GetParam();
    const ScriptedSocketServer server(c.script);
    // The refused case aims at a loopback port with no listener, leaving the scripted server
    // unused.
    const int port = c.refused ? testing::unusedLoopbackPort() : server.port();
    const std::string url =
        "http://127.0.0.1:" + std::to_string(port) + "/payjs/dl.php" + secretQuery;
    std::atomic<bool> cancelled{false};
    HttpExchange exchange;
    exchange.cookies = secretCookie;
    exchange.cancelled = &cancelled;
    exchange.transferTimeout = c.transferTimeout;
    exchange.logArea = c.area;
    // The capture starts just before the request, so the one line the exchange writes on the async
    // thread is caught.
    const CapturedLog log;

    // The request runs on its own thread so this thread can set the flag while the transfer is
    // stalled.
    auto request = std::async(std::launch::async, [&] { return httpRequest(url, exchange); });
    if (c.cancelMidway) {
        ASSERT_TRUE(waitForRequests(server, 1));
        cancelled = true;
    }
    // Every failure case, including the 404, returns an empty body.
    EXPECT_EQ(request.get(), "");

    EXPECT_EQ(exchange.error.code, c.curlCode) << exchange.error.message;
    EXPECT_EQ(exchange.status, c.status);
    const std::vector<LoggedLine> lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].category, c.category);
    EXPECT_EQ(lines[0].type, c.type);
    EXPECT_TRUE(lines[0].text.starts_with("GET 127.0.0.1/payjs/dl.php")) << lines[0].text;
    EXPECT_NE(lines[0].text.find(c.cause), std::string::npos) << lines[0].text;
    expectNoSecret(lines[0].text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoggedFailure,
    ::testing::Values(
        FailureCase{"RefusedConnection", holdOpen, true, false, transferTimeoutSeconds,
                    NetLogArea::account, "velmora.account", QtWarningMsg, CURLE_COULDNT_CONNECT,
                    0, "connect"},
        FailureCase{"TimeOut", holdOpen, false, false, 1, NetLogArea::net, "velmora.net",
                    QtWarningMsg, CURLE_OPERATION_TIMEDOUT, 0, "timed out"},
        FailureCase{"OversizedBody",
                    [](const auto& connection) {
                        // The declared length is far above the body limit, so the exchange fails
                        // with a file-size error before any body arrives.
                        connection.send("HTTP/1.1 200 OK\r\nContent-Length: 99999999999\r\n\r\n");
                        connection.holdOpen();
                    },
                    false, false, transferTimeoutSeconds, NetLogArea::record, "velmora.record",
                    QtWarningMsg, CURLE_FILESIZE_EXCEEDED, 0, "body larger than"},
        FailureCase{"NotFound",
                    [](const auto& connection) {
                        // A 404 is no transport error (CURLE_OK) but is still logged as a warning
                        // with its status.
                        connection.send(httpResponse("HTTP/1.1 404 Not Found", "", ""));
                    },
                    false, false, transferTimeoutSeconds, NetLogArea::page, "velmora.page",
                    QtWarningMsg, CURLE_OK, 404, ": HTTP 404"},
        FailureCase{"Cancelled", holdOpen, false, true, transferTimeoutSeconds, NetLogArea::net,
                    "velmora.net", QtDebugMsg, CURLE_ABORTED_BY_CALLBACK, 0, "cancelled"}),
    [](const auto& info) { return std::string(info.param.name); });

// Warnings are on by default; a success and a cancel are written only when the rules ask.
TEST(ExchangeLog, OnlyWarningsUnlessTheRulesAskForMore) {
    // This test has no fixture, so it installs the log itself and undoes the rules and the sink at
    // its end.
    installExchangeLog();
    const ScriptedSocketServer server([](const auto& connection) {
        connection.send(httpResponse("HTTP/1.1 200 OK", "", "fine"));
    });
    const std::string url = server.url("/soft/qel/php/index.php") + secretQuery;
    // Set from the start, so the second exchange is given up before it sends anything.
    const std::atomic<bool> givenUp{true};
    const auto exchangeTwice = [&] {
        HttpExchange fine;
        fine.cookies = secretCookie;
        EXPECT_EQ(httpRequest(url, fine), "fine");
        HttpExchange cancelled;
        cancelled.cancelled = &givenUp;
        EXPECT_EQ(httpRequest(url, cancelled), "");
    };
    {
        const CapturedLog log;
        exchangeTwice();
        // With the default rules, neither the success nor the cancel is written.
        EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
    }
    // After enabling only velmora.net debug both lines appear, so these exchanges, which set no
    // logArea, log under velmora.net.
    QLoggingCategory::setFilterRules(QStringLiteral("velmora.net.debug=true"));
    {
        const CapturedLog log;
        exchangeTwice();
        const std::vector<LoggedLine> lines = log.lines();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].type, QtDebugMsg);
        // A success line gives the status and the body size: "fine" is 4 bytes. A cancel gives
        // curl's abort code 42.
        EXPECT_EQ(lines[0].text, "GET 127.0.0.1/soft/qel/php/index.php: HTTP 200, 4 bytes");
        EXPECT_EQ(lines[1].type, QtDebugMsg);
        EXPECT_EQ(lines[1].text,
                  "GET 127.0.0.1/soft/qel/php/index.php failed: cancelled (curl 42)");
    }
    QLoggingCategory::setFilterRules(QString());
    setExchangeLogSink(nullptr);
}

TEST(ExchangeLog, AddressKeepsHostAndPathOnly) {
    struct Case {
        const char* url;
        const char* logged;
    };
    // Query, fragment, scheme and port are dropped, the host is lower-cased, IPv6 brackets stay,
    // and a URL without a path gains "/".
    const Case cases[] = {
        {"http://example.com/payjs/dl.php?zh=a&mm=b", "example.com/payjs/dl.php"},
        {"https://Example.com:8443/soft/x.html#part", "example.com/soft/x.html"},
        {"http://[::1]:80/a?b", "[::1]/a"},
        {"example.com", "example.com/"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(loggedAddress(c.url), c.logged) << c.url;
    }
}

} // namespace
} // namespace velmora
