// What an operator relies on: the admin address with /healthz and /metrics, private database
// files, no rows for pages the service does not publish, the password of add-member kept off
// the command line, and --version.
#include "raw_connection.h"
#include "service_engines.h"
#include "service_http.h"
#include "service_output.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

namespace velmora::service::testing {
namespace {

// These fixtures run once per storage engine through the lines at the end of the file;
// PrivateFiles and Version are plain tests that run once.
class AdminAddress : public OnEachEngine {};
class StatisticsPages : public OnEachEngine {};
class AddMember : public OnEachEngine {};

using namespace std::chrono_literals;

// Sends one request, asking the server to close, to the admin address and returns the whole raw
// reply, headers included, read for up to 10 s.
std::string adminGet(const ServiceProcess& service, const std::string& target) {
    RawConnection connection(adminHostPort(service));
    connection.send(closingGet(target));
    return connection.receive(10s);
}

// Runs a shell command line, feeding `input` to it; the exit status and what it printed.
std::pair<int, std::string> runWithInput(const std::string& command, const std::string& input) {
    // The process id in the name keeps test processes running at the same time from writing into
    // one output file.
    const std::string output = std::filesystem::temp_directory_path() /
                               ("velmora-ops-" + std::to_string(::getpid()) + ".out");
    // A "w" pipe only feeds the command's standard input, so its standard output and standard
    // error are redirected to the file and read back afterwards.
    FILE* pipe = ::popen((command + " >" + output + " 2>&1").c_str(), "w");
    if (!pipe) {
        return {-1, ""};
    }
    std::fwrite(input.data(), 1, input.size(), pipe);
    // pclose closes the command's input, so it sees end of input, and then waits for the command
    // to exit.
    const int status = ::pclose(pipe);
    std::string printed = readWholeFile(output);
    std::filesystem::remove(output);
    // A command that did not exit normally, for example one killed by a signal, reports -1, as a
    // failed popen does.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, printed};
}

std::int64_t pageVisitRows(const ServiceProcess& service) {
    return std::stoll(storedColumn(service, "SELECT count(*) FROM page_visits").at(0));
}

TEST_P(AdminAddress, HealthAndMetricsAreServedThereAndNotOnTheServiceAddress) {
    ServiceProcess service(velmora::testing::withDemo());
    ASSERT_NE(adminHostPort(service), "");
    get(service, loginTarget("demo", "12345"));
    get(service, loginTarget("demo", "wrong"));

    const std::string health = adminGet(service, "/healthz");
    EXPECT_EQ(statusOf(health), 200);
    // The body after the headers must begin with "ok".
    EXPECT_NE(health.find("\r\n\r\nok"), std::string::npos) << health;

    const std::string metrics = adminGet(service, "/metrics");
    EXPECT_EQ(statusOf(metrics), 200);
    // "velmora_open_connections " is matched without a value, since the number of open connections
    // at this moment varies.
    for (const char* line : {"velmora_requests_total{route=\"/payjs/dl.php\",status=\"200\"} 2",
                             "velmora_request_duration_seconds_count 2",
                             "velmora_request_duration_seconds_bucket{le=\"+Inf\"} 2",
                             "velmora_open_connections ", "velmora_throttled_logins_total 0"}) {
        EXPECT_NE(metrics.find(line), std::string::npos) << line << "\n" << metrics;
    }
    // Health and metrics must not be reachable on the service address.
    EXPECT_EQ(get(service, "/metrics").status, 404);
    EXPECT_EQ(get(service, "/healthz").status, 404);
}

TEST_P(AdminAddress, RefusedConnectionsAndWithdrawalsAreCounted) {
    velmora::testing::ServiceOptions options;
    // At most three connections per address, and a long header timeout so that the held
    // connections are not closed during the test.
    options.serveArguments = {"--max-per-address", "3", "--header-timeout", "60"};
    ServiceProcess service(options);
    ASSERT_TRUE(service.addMember("张三", "abc"));
    ASSERT_TRUE(service.addRebate("张三", "小王", "20"));
    get(service, withdrawalTarget("张三", "abc", "5", "支付宝:a"));
    get(service, withdrawalTarget("张三", "abc", "5", "支付宝:a")); // one pending already
    {
        std::vector<std::unique_ptr<RawConnection>> holders;
        for (int i = 0; i < 3; ++i) {
            holders.push_back(std::make_unique<RawConnection>(service.hostPort(), "127.0.0.2"));
            // A request line without the blank line that ends the headers keeps each connection
            // open, waiting.
            holders.back()->send("GET / HTTP/1.1\r\n");
        }
        // The limit counts connections the service has registered; a slow machine may not
        // have registered all three yet.
        ASSERT_TRUE(openConnectionsReach(service, 3));
        RawConnection refused(service.hostPort(), "127.0.0.2");
        refused.send(closingGet("/"));
        EXPECT_TRUE(refused.closedWithin(10s));
    }
    const std::string metrics = adminGet(service, "/metrics");
    for (const char* line : {"velmora_refused_connections_total{reason=\"address_limit\"} 1",
                             "velmora_withdrawals_total{outcome=\"accepted\"} 1",
                             "velmora_withdrawals_total{outcome=\"refused\"} 1"}) {
        EXPECT_NE(metrics.find(line), std::string::npos) << line << "\n" << metrics;
    }
    // The refusal must also be logged with its reason and address.
    const std::string log = printedBy(service, "serve.err");
    EXPECT_NE(log.find("event=connection_refused reason=address_limit address=127.0.0.2"),
              std::string::npos)
        << log;
}

TEST(PrivateFiles, TheDatabaseAndItsJournalFilesAreForTheServiceUserOnly) {
    ServiceProcess service;
    ASSERT_TRUE(service.addMember("张三", "abc"));
    EXPECT_EQ(get(service, loginTarget("张三", "abc")).status, 200);
    // The database file together with its -wal and -shm companions.
    for (const std::string suffix : {"", "-wal", "-shm"}) {
        struct stat status {};
        ASSERT_EQ(::stat((service.databasePath() + suffix).c_str(), &status), 0) << suffix;
        // Only the permission bits are compared: 0600 means read and write for the owner and
        // nothing for anyone else.
        EXPECT_EQ(status.st_mode & 0777, 0600u) << suffix;
    }
}

TEST_P(StatisticsPages, OnlyPublishedVersionPagesAreCountedAndNothingElseWritesARow) {
    ServiceProcess service;
    const struct {
        const char* name;
        const char* target;
        int status;
    } cases[] = {
        {"current version", "/soft/qelvarin/qelvarin4.2.html", 200},
        {"earlier version", "/soft/qelvarin/qelvarin4.1.html", 200},
        {"future version", "/soft/qelvarin/qelvarin4.3.html", 404},
        {"not a version", "/soft/qelvarin/qelvarinabc.html", 404},
        {"version with more digits", "/soft/qelvarin/qelvarin4.20.html", 404},
        {"other application", "/soft/other/other4.2.html", 404},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(get(service, c.target).status, c.status) << c.name;
    }
    // Only the two published version pages may write a row; every 404, including "4.20", which
    // begins like "4.2", writes none.
    EXPECT_EQ(pageVisitRows(service), 2);
}

TEST_P(AddMember, ReadsThePasswordFromStandardInputWhenItIsNotGiven) {
    ServiceProcess service;
    const std::string command =
        std::string(velmora::testing::serviceBinary) + " add-member --db " + service.databasePath();
    const struct {
        const char* name;
        std::string input;
        int exitStatus;
    } cases[] = {
        {"line from a pipe", "s3cr\n", 0},
        {"without a line end", "pw", 0},
        {"nothing", "", 1},
        {"too long", "123456\n", 1},
    };
    // A new account per case (m0, m1, ...), so no case adds an account that already exists.
    int member = 0;
    for (const auto& c : cases) {
        const std::string account = "m" + std::to_string(member++);
        const auto [status, printed] = runWithInput(command + " " + account, c.input);
        EXPECT_EQ(status, c.exitStatus) << c.name << ": " << printed;
        if (c.exitStatus == 0) {
            std::string password = c.input;
            // On success the password is the input without its trailing newline; "s3cr\n" must
            // then log in as "s3cr".
            if (!password.empty() && password.back() == '\n') {
                password.pop_back();
            }
            EXPECT_EQ(get(service, loginTarget(account, password)).body.rfind("ok*", 0), 0u)
                << c.name;
        }
    }
}

TEST(Version, IsPrinted) {
    // Empty input; the output must begin with "velmora-service " and contain a dot.
    const auto [status, printed] =
        runWithInput(std::string(velmora::testing::serviceBinary) + " --version", "");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(printed.rfind("velmora-service ", 0), 0u) << printed;
    EXPECT_NE(printed.find('.'), std::string::npos) << printed;
}

VELMORA_ON_EACH_ENGINE(AdminAddress);
VELMORA_ON_EACH_ENGINE(StatisticsPages);
VELMORA_ON_EACH_ENGINE(AddMember);

} // namespace
} // namespace velmora::service::testing
