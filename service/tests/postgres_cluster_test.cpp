// The throw-away PostgreSQL server the service's tests run on: it answers, keeps its data across
// a stop and a start on the same port, and leaves nothing running or on disk behind, not even
// when the process that started it is killed.
#include "postgres_cluster.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

namespace velmora::testing {
namespace {

using namespace std::chrono_literals;

// Every test in this suite is skipped, not failed, when PostgresCluster gives a non-empty reason
// why no server can run here.
class PostgresClusterTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const auto reason = PostgresCluster::unavailableReason(); !reason.empty()) {
            GTEST_SKIP() << reason;
        }
    }
};

// True when no process has the pid, or when /proc shows it as a zombie: a process that has exited
// but is not yet reaped still answers kill(pid, 0), so the signal check alone would call it alive.
bool processGone(pid_t pid) {
    if (::kill(pid, 0) != 0 && errno == ESRCH) {
        return true;
    }
    std::ifstream statFile("/proc/" + std::to_string(pid) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(statFile)),
                           std::istreambuf_iterator<char>());
    // The name in /proc/PID/stat sits in parentheses and may itself hold ')' or spaces, so the
    // state letter is read two characters after the last ')'. An unreadable file gives an empty
    // string, which counts as still running.
    const auto nameEnd = stat.rfind(')');
    return nameEnd != std::string::npos && stat.size() > nameEnd + 2 && stat[nameEnd + 2] == 'Z';
}

// Polls every 20 ms and gives up with false after 60 seconds.
bool waitUntilGone(pid_t pid) {
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!processGone(pid)) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

TEST_F(PostgresClusterTest, AnswersOnLoopbackOnlyAndLeavesNothingBehind) {
    pid_t server = -1;
    std::filesystem::path folder;
    {
        PostgresCluster cluster;
        server = cluster.serverPid();
        folder = cluster.folder();
        const std::string uri = cluster.createDatabase("probe");
        EXPECT_EQ(uri,
                  "postgresql://velmora@127.0.0.1:" + std::to_string(cluster.port()) + "/probe");
        cluster.psql("probe", "CREATE TABLE t (n integer); INSERT INTO t VALUES (41), (1)");
        EXPECT_EQ(cluster.psql("probe", "SELECT sum(n) FROM t"), "42");
        EXPECT_EQ(cluster.psql("probe", "SELECT current_user"), "velmora");
        EXPECT_EQ(cluster.psql("probe", "SHOW listen_addresses"), "127.0.0.1");
        EXPECT_EQ(cluster.psql("probe", "SHOW fsync"), "off");
        EXPECT_THROW(cluster.psql("probe", "SELECT * FROM missing"), std::runtime_error);
        // A database name that carries SQL is refused with invalid_argument rather than sent to
        // the server.
        EXPECT_THROW(cluster.createDatabase("x; DROP DATABASE probe"), std::invalid_argument);
        cluster.dropDatabase("probe");
        EXPECT_THROW(cluster.psql("probe", "SELECT 1"), std::runtime_error);
        // The folder still exists while the cluster lives, so its absence after the block is the
        // destructor's doing.
        EXPECT_TRUE(std::filesystem::exists(folder));
    }
    EXPECT_TRUE(processGone(server));
    EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST_F(PostgresClusterTest, StopTakesTheServerAwayAndStartBringsItBackWithItsData) {
    PostgresCluster cluster;
    cluster.createDatabase("kept");
    cluster.psql("kept", "CREATE TABLE t (n integer); INSERT INTO t VALUES (7)");
    const int port = cluster.port();
    const pid_t first = cluster.serverPid();

    cluster.stop();
    EXPECT_FALSE(cluster.running());
    EXPECT_TRUE(processGone(first));
    EXPECT_THROW(cluster.psql("kept", "SELECT 1"), std::runtime_error);

    // Starting again must reuse the same port and the data written before the stop.
    cluster.start();
    EXPECT_TRUE(cluster.running());
    EXPECT_EQ(cluster.port(), port);
    EXPECT_EQ(cluster.psql("kept", "SELECT n FROM t"), "7");
}

// A test binary that crashes never runs its destructors: its server goes with it all the same,
// and the next cluster started on this machine removes its folder.
TEST_F(PostgresClusterTest, AKilledOwnerTakesItsServerAlong) {
    int channel[2];
    ASSERT_EQ(::pipe(channel), 0);
    const pid_t owner = ::fork();
    ASSERT_GE(owner, 0);
    // The child owns the cluster and writes "<server pid> <folder>" and a newline into the pipe,
    // then waits for a signal. If construction throws, it writes "failed" instead.
    if (owner == 0) {
        ::close(channel[0]);
        std::string report = "failed\n";
        try {
            PostgresCluster cluster;
            report = std::to_string(cluster.serverPid()) + " " + cluster.folder().string() + "\n";
            [[maybe_unused]] const auto written = ::write(channel[1], report.data(), report.size());
            ::pause();
        } catch (...) {
        }
        [[maybe_unused]] const auto written = ::write(channel[1], report.data(), report.size());
        ::_exit(1);
    }
    ::close(channel[1]);
    // The parent has closed its write end, so read returns 0 once the child is dead and the loop
    // cannot hang. Otherwise the loop stops at the first newline.
    std::string report;
    char buffer[512];
    while (report.find('\n') == std::string::npos) {
        const auto got = ::read(channel[0], buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        report.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(channel[0]);
    ::kill(owner, SIGKILL);
    ::waitpid(owner, nullptr, 0);

    // By now SIGKILL has left the child no chance to run destructors, and waitpid has reaped it. A
    // "failed" report makes the read of the pid fail, and the assertion prints the report.
    std::istringstream words(report);
    pid_t server = -1;
    std::string folder;
    ASSERT_TRUE(words >> server >> folder) << report;
    // Nothing in this test stops the server, so it must end on its own once its owner is gone.
    EXPECT_TRUE(waitUntilGone(server));

    PostgresCluster next;
    EXPECT_FALSE(std::filesystem::exists(folder));
}

} // namespace
} // namespace velmora::testing
