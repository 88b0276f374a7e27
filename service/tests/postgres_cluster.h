#pragma once
// A throw-away PostgreSQL server for tests and benchmarks, from the server binaries of the Debian
// package `postgresql` (/usr/lib/postgresql/<version>/bin, the newest version found).
//
//   #include "postgres_cluster.h"                  // link velmora_postgres_cluster
//
//   using namespace velmora::testing;
//   if (const auto reason = PostgresCluster::unavailableReason(); !reason.empty()) {
//       GTEST_SKIP() << reason;
//   }
//   PostgresCluster& cluster = sharedPostgresCluster();  // one per process, started on first use
//   const std::string uri = cluster.createDatabase("wallet_test");
//                         // "postgresql://velmora@127.0.0.1:PORT/wallet_test"
//   cluster.dropDatabase("wallet_test");
//   cluster.psql("wallet_test", "SELECT count(*) FROM members");  // psql -At output, trimmed
//   cluster.stop();   // the database goes away (fast shutdown: every committed row is kept)
//   cluster.start();  // and comes back on the same port
//
// The server listens only on 127.0.0.1 (a free port) and on a unix socket in its temporary
// folder, lets the user "velmora" in without a password from there, and trades durability for
// speed (no fsync, asynchronous commit, no full-page writes). PostgreSQL refuses to run as root:
// a process running as root runs it as the system user "postgres" that owns the folder.
// The destructor stops it at once (immediate shutdown) and removes the folder. The server is
// started with a parent-death signal, so a test process that crashes or is killed takes its
// server with it; folders of such processes are removed by the next cluster started on this
// machine. Start a cluster from a thread that lives as long as the cluster (the main thread):
// the parent-death signal fires when the starting thread ends.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace velmora::testing {

class PostgresCluster {
public:
    // Empty when a cluster can be started here; otherwise why not, as a skip message.
    static std::string unavailableReason();

    // Creates and starts the cluster; throws std::runtime_error (with the server's log) when
    // it cannot.
    PostgresCluster();
    ~PostgresCluster();

    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

    int port() const { return m_port; }
    static std::string user();
    // The libpq connection URI of one database of this cluster.
    std::string uri(const std::string& database) const;

    // Creates an empty database (a lower-case SQL identifier) and returns its URI.
    std::string createDatabase(const std::string& name) const;
    // Drops a database, ending the sessions still connected to it.
    void dropDatabase(const std::string& name) const;

    // Runs SQL in a database through psql and returns its unaligned, tuples-only output without
    // the final line break; throws std::runtime_error with psql's message when it fails.
    std::string psql(const std::string& database, const std::string& sql) const;

    // Shuts the server down (fast: sessions are ended, everything committed stays) and waits
    // until it has gone; start() brings it back on the same port with the same data.
    void stop();
    void start();
    bool running() const { return m_serverPid > 0; }

    pid_t serverPid() const { return m_serverPid; }
    const std::filesystem::path& folder() const { return m_folder; }
    // The server's own messages, for a failing test to print.
    std::string serverLog() const;

private:
    void initialize();
    bool startOnce();
    void shutDown(int signal);

    std::filesystem::path m_binaries;
    std::filesystem::path m_folder;
    int m_port = 0;
    pid_t m_serverPid = -1;
};

// The cluster of this process, started on first use and stopped when the process exits.
PostgresCluster& sharedPostgresCluster();

} // namespace velmora::testing
