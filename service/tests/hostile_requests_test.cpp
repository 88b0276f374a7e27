// Single requests an attacker would send, each over a real socket to the real service: none may
// crash or stall it, every refusal is answered with its status, HEAD does nothing a GET would
// change, and what the operator reads in a terminal cannot steer it.
#include "raw_connection.h"
#include "service_engines.h"
#include "service_http.h"
#include "service_output.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <string>
#include <vector>

namespace velmora::service::testing {
namespace {

using namespace std::chrono_literals;
using velmora::testing::ServiceOptions;

// The whole reply to `request` sent as is; empty when nothing came within 20 s.
std::string roundTrip(const ServiceProcess& service, const std::string& request) {
    RawConnection connection(service.hostPort());
    connection.send(request);
    return connection.receive(20s);
}

bool stillServes(const ServiceProcess& service) {
    return ::kill(service.pid(), 0) == 0 &&
           statusOf(roundTrip(service, closingGet("/payjs/fh.php"))) == 200;
}

// A line of the admin address's /metrics, e.g. `velmora_refused_connections_total{...} `,
// with its value; -1 when the line is missing.
long long metricValue(const ServiceProcess& service, const std::string& prefix) {
    RawConnection admin(adminHostPort(service), "127.0.0.3");
    admin.send(closingGet("/metrics"));
    const std::string text = admin.receive(10s);
    const auto at = text.find("\n" + prefix);
    if (at == std::string::npos) {
        return -1;
    }
    return std::atoll(text.c_str() + at + 1 + prefix.size());
}

// These paths once overflowed the stack of the statistics route's regular expression (the
// first two) or cost it seconds of processor time (the others): each is answered 404 at once
// and the service goes on serving.
TEST(HostileRequests, LongStatisticsPageNamesAreNotFoundAndTheServiceGoesOn) {
    ServiceProcess service;
    const struct {
        const char* name;
        std::string path;
    } cases[] = {
        {"30,000 letters", "/soft/qelvarin/" + std::string(30'000, 'a') + ".htm"},
        {"28,000 digits", "/soft/qelvarin/" + std::string(28'000, '1') + ".htm"},
        {"26,000 digits", "/soft/qelvarin/" + std::string(26'000, '7') + ".htm"},
        {"8,100 digits", "/soft/qelvarin/" + std::string(8'100, '7') + ".htm"},
        {"long name that is a page's form",
         "/soft/qelvarin/qelvarin" + std::string(3'000, '4') + ".html"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(statusOf(roundTrip(service, closingGet(c.path))), 404);
        ASSERT_TRUE(stillServes(service));
    }
    EXPECT_EQ(statusOf(roundTrip(service, closingGet("/soft/qelvarin/qelvarin4.2.html"))), 200);
}

// Every refusal is sent before the connection closes: too many query parameters once filled
// the library's memory pool so that no reply fitted, and a NUL or two lengths were served.
TEST(HostileRequests, MalformedRequestsAreRefusedWithTheirStatus) {
    ServiceProcess service;
    const auto withParameters = [](int count) {
        std::string target = "/payjs/fh.php?";
        for (int i = 0; i < count; ++i) {
            target += i == 0 ? "p" : "&p";
            target += std::to_string(i);
            target += "=1";
        }
        return closingGet(target);
    };
    const std::string getFh = "GET /payjs/fh.php HTTP/1.1\r\nHost: test\r\nConnection: close\r\n";
    const struct {
        const char* name;
        std::string request;
        int status;
    } cases[] = {
        {"470 query parameters", withParameters(470), 414},
        {"65 query parameters", withParameters(65), 414},
        {"64 query parameters", withParameters(64), 200},
        {"encoded NUL in the path", closingGet("/payjs/fh.php%00.html"), 400},
        {"raw NUL in the path", closingGet(std::string("/payjs/fh.php\0.html", 19)), 400},
        {"raw NUL in the query", closingGet(std::string("/payjs/fh.php?a=1\0.html", 23)), 400},
        {"two different Content-Lengths", getFh + "Content-Length: 0\r\nContent-Length: 5\r\n\r\n",
         400},
        {"the same Content-Length twice", getFh + "Content-Length: 0\r\nContent-Length: 0\r\n\r\n",
         200},
        {"a body announced", getFh + "Content-Length: 1073741824\r\n\r\n", 413},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(statusOf(roundTrip(service, c.request)), c.status) << c.name;
    }
    EXPECT_EQ(metricValue(service, "velmora_refused_connections_total{reason=\"status_413\"} "), 1);
    EXPECT_EQ(metricValue(service, "velmora_refused_connections_total{reason=\"status_414\"} "), 2);
    EXPECT_EQ(metricValue(service, "velmora_refused_connections_total{reason=\"status_400\"} "), 4);
    EXPECT_TRUE(stillServes(service));
}

// HEAD of a member request (login, withdrawal, ...) is refused without checking or counting
// anything; HEAD of a page is answered as GET without a body and without counting a visit or
// fixing a prediction.
TEST(HostileRequests, HeadChangesNothing) {
    ServiceProcess service(velmora::testing::withDemo());
    const auto head = [&](const std::string& target) {
        return roundTrip(service, "HEAD " + target +
                                      " HTTP/1.1\r\nHost: test\r\n"
                                      "Connection: close\r\n\r\n");
    };
    const std::string withdrawal = withdrawalTarget("demo", "12345", "1", "支付宝:a@b.cn");
    const std::string wrongLogin = loginTarget("demo", "wrong");
    for (const std::string& target : {withdrawal, wrongLogin}) {
        const std::string reply = head(target);
        EXPECT_EQ(statusOf(reply), 405) << target;
        EXPECT_NE(reply.find("\r\nAllow: GET\r\n"), std::string::npos) << reply;
    }
    for (int i = 0; i < 12; ++i) {
        head(wrongLogin);
    }
    EXPECT_EQ(storedColumn(service, "SELECT COUNT(*) FROM withdrawals"),
              std::vector<std::string>{"0"});
    EXPECT_EQ(storedColumn(service, "SELECT COUNT(*) FROM login_failures WHERE failures > 0"),
              std::vector<std::string>{"0"});
    EXPECT_EQ(get(service, loginTarget("demo", "12345")).body.rfind("ok*", 0), 0u);

    const std::string page = "/soft/qelvarin/qelvarin4.2.html";
    ASSERT_EQ(get(service, page).status, 200);
    const std::string headReply = head(page);
    EXPECT_EQ(statusOf(headReply), 200);
    EXPECT_EQ(headReply.substr(headReply.find("\r\n\r\n") + 4), "");
    EXPECT_EQ(storedColumn(service, "SELECT visits FROM page_visits WHERE page = 'qelvarin4.2'"),
              std::vector<std::string>{"1"});

    const std::string predictionsBefore =
        storedColumn(service, "SELECT COUNT(*) FROM predictions").at(0);
    EXPECT_EQ(statusOf(head(lotteryTarget("36", true))), 200);
    EXPECT_EQ(storedColumn(service, "SELECT COUNT(*) FROM predictions").at(0), predictionsBefore);
}

// A payout account holding control or direction characters is refused with a reason; one
// stored before that rule is printed escaped, so it cannot show reversed in the terminal.
TEST(HostileRequests, PayoutTextCannotSteerTheOperatorsTerminal) {
    ServiceProcess service(velmora::testing::withDemo());
    const struct {
        const char* name;
        const char* payout;
    } cases[] = {
        {"right-to-left override U+202E", "支付宝:\u202Emoc.evil@a"},
        {"terminal control U+009B", "支付宝:a\u009B2Jb@c.cn"},
        {"next line U+0085", "支付宝:a\u0085b@c.cn"},
        {"isolate U+2067", "储蓄卡:张三\u2067 6222020011223344"},
    };
    for (const auto& c : cases) {
        const std::string reply =
            get(service, withdrawalTarget("demo", "12345", "1", c.payout)).body;
        EXPECT_EQ(reply.rfind("sb*", 0), 0u) << c.name << ": " << reply;
        EXPECT_GT(reply.size(), 3u) << c.name;
    }
    EXPECT_EQ(storedColumn(service, "SELECT COUNT(*) FROM withdrawals"),
              std::vector<std::string>{"0"});

    {
        Connection connection(service.databasePath());
        connection
            .prepare("INSERT INTO withdrawals (member_id, amount_fen, payout_text, status) "
                     "SELECT id, 100, ?1, 'pending' FROM members WHERE account = 'demo'")
            .bind(1, "支付宝:\u202Emoc.evil@a\x1b[2J|")
            .run();
    }
    const auto listed = service.run({"withdrawals"});
    ASSERT_EQ(listed.exitStatus, 0) << listed.err;
    EXPECT_NE(listed.out.find("\\u{202E}moc.evil@a\\u{001B}[2J"), std::string::npos) << listed.out;
    EXPECT_EQ(listed.out.find("\u202E"), std::string::npos);
    EXPECT_EQ(listed.out.find('\x1b'), std::string::npos);
}

// Two free ports side by side on 127.0.0.1, found by binding both at once; -1 when none
// turned up. Another process may take one between the check and its use, rarely enough here.
int freeAdjacentPortPair() {
    for (int attempt = 0; attempt < 50; ++attempt) {
        const RawListener low(0);
        if (!low.bound() || low.port() >= 65535) {
            continue;
        }
        const RawListener high(low.port() + 1);
        if (high.bound()) {
            return low.port();
        }
    }
    return -1;
}

// Two instances on adjacent ports: the second one's default admin address is the first one's
// admin port. It stops saying that it was the admin address and how to choose another.
TEST(HostileRequests, AnAdminAddressCollisionSaysWhichAddressAndHowToChooseAnother) {
    const int secondPort = freeAdjacentPortPair();
    ASSERT_GT(secondPort, 0) << "no two free adjacent ports on 127.0.0.1";
    const int takenPort = secondPort + 1;
    ServiceOptions options;
    options.serveArguments = {"--admin-listen", "127.0.0.1:" + std::to_string(takenPort)};
    ServiceProcess first(options);
    const auto second =
        first.run({"serve", "--listen", "127.0.0.1:" + std::to_string(secondPort)});
    EXPECT_NE(second.exitStatus, 0);
    EXPECT_NE(second.err.find("127.0.0.1:" + std::to_string(takenPort)), std::string::npos)
        << second.err;
    EXPECT_NE(second.err.find("admin address"), std::string::npos) << second.err;
    EXPECT_NE(second.err.find("--admin-listen"), std::string::npos) << second.err;
}

// An attack refused connection by connection once wrote a log line for each; now one line per
// address and second at most, with every refusal counted in /metrics.
TEST(HostileRequests, RefusedConnectionsAreLoggedOncePerAddressAndSecond) {
    ServiceOptions options;
    options.serveArguments = {"--max-per-address", "1", "--header-timeout", "60"};
    ServiceProcess service(options);
    RawConnection held(service.hostPort());
    ASSERT_TRUE(held.send("GET / HTTP/1.1\r\n"));
    ASSERT_TRUE(openConnectionsReach(service, 1));
    const auto start = std::chrono::steady_clock::now();
    constexpr int attempts = 300;
    for (int i = 0; i < attempts; ++i) {
        RawConnection refused(service.hostPort());
        refused.closedWithin(5s);
    }
    const std::string counted = "velmora_refused_connections_total{reason=\"address_limit\"} ";
    long long refusals = 0;
    for (const auto until = std::chrono::steady_clock::now() + 20s;
         refusals < attempts && std::chrono::steady_clock::now() < until;) {
        refusals = metricValue(service, counted);
    }
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start)
            .count();
    EXPECT_GE(refusals, attempts);
    const std::string log = printedBy(service, "serve.err");
    long long lines = 0;
    for (auto at = log.find("event=connection_refused"); at != std::string::npos;
         at = log.find("event=connection_refused", at + 1)) {
        ++lines;
    }
    EXPECT_GE(lines, 1);
    EXPECT_LE(lines, seconds + 1) << log;
}

} // namespace
} // namespace velmora::service::testing
