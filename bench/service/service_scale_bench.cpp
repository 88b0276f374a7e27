// velmora-service scaled out on PostgreSQL, beside SQLite, side by side in one run:
//   - recommendations per second (36-month library, the official history) at 32 connections:
//     SQLite with one instance, PostgreSQL with one instance, and PostgreSQL with two instances
//     on one database, each taking half of the connections;
//   - withdrawals per second, every request a fresh member withdrawing 1 yuan: SQLite with one
//     instance, PostgreSQL with one, and with two instances contending for the database.
// Every figure is the median of --rounds runs, the kinds taking turns within each round.
//
//   service_scale_bench [--connections N] [--seconds S] [--withdrawal-seconds S] [--rounds R]
//
// A withdrawal costs a key derivation of the password (tens of milliseconds of one core), so
// its runs are longer (10 s by default) for the count not to hinge on the requests in flight.
#include "load_driver.h"
#include "postgres_cluster.h"
#include "protocol/encoding.h"
#include "support/service_process.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace velmora::bench;
using velmora::testing::PostgresCluster;
using velmora::testing::ServiceOptions;
using velmora::testing::ServiceProcess;

const std::string recommendationTarget = "/soft/qelvarin/php/index.php?zh=&mm=1&sc=36&kz=2";
constexpr const char* memberPassword = "12345";
constexpr int withdrawingMembers = 20'000;

// Members w1 ... wN, each with the password of "bench" (one key derivation for all of them)
// and a 100-yuan rebate; the same statements on both engines.
std::string membersStatements() {
    const std::string count = std::to_string(withdrawingMembers);
    return "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + count +
           ") INSERT INTO members (account, password_hash) SELECT 'w' || i, (SELECT "
           "password_hash FROM members WHERE account = 'bench') FROM n;"
           "INSERT INTO rebates (member_id, from_account, amount_fen) SELECT id, 'bench', 10000 "
           "FROM members WHERE account LIKE 'w%';";
}

void runOnSqlite(const std::string& path, const std::string& statements) {
    sqlite3* database = nullptr;
    const bool opened = sqlite3_open(path.c_str(), &database) == SQLITE_OK;
    char* error = nullptr;
    const bool ran =
        opened && sqlite3_busy_timeout(database, 10'000) == SQLITE_OK &&
        sqlite3_exec(database, statements.c_str(), nullptr, nullptr, &error) == SQLITE_OK;
    const std::string message = error ? error : sqlite3_errmsg(database);
    sqlite3_free(error);
    sqlite3_close(database);
    if (!ran) {
        throw std::runtime_error("SQLite: " + message);
    }
}

std::string requestForm(const std::string& text) {
    std::string encoded = velmora::base64Encode(text);
    std::replace(encoded.begin(), encoded.end(), '+', '@');
    return encoded;
}

// Hands out each member once, across every run on one database.
class MemberQueue {
public:
    std::string nextWithdrawal() {
        const long member = ++m_next;
        if (member > withdrawingMembers) {
            throw std::runtime_error("more withdrawals than members; raise withdrawingMembers");
        }
        return "/payjs/zc.php?zh=" + requestForm("w" + std::to_string(member)) +
               "&mm=" + requestForm(memberPassword) +
               "&tx=1&txzh=" + requestForm("支付宝:bench@example.com") + "&lx=qelvarin&cz=tx";
    }

private:
    std::atomic<long> m_next{0};
};

// The first reply that was no accepted withdrawal, to say what the errors column counts.
std::mutex refusalLock;
std::string firstRefusal;

bool withdrawalAccepted(int status, const std::string& body) {
    if (status == 200 && body.rfind("cg*", 0) == 0) {
        return true;
    }
    const std::lock_guard guard(refusalLock);
    if (firstRefusal.empty()) {
        firstRefusal = std::to_string(status) + " " + body;
    }
    return false;
}

struct Kind {
    const char* name;
    std::vector<Endpoint> endpoints;
    TargetSource target;
    ReplyCheck done;
    std::vector<Result> runs;
};

Result median(std::vector<Result> runs) {
    std::sort(runs.begin(), runs.end(), [](const Result& a, const Result& b) {
        return a.requestsPerSecond < b.requestsPerSecond;
    });
    return runs[runs.size() / 2];
}

// Runs the kinds in turn, `rounds` times, and prints each one's median run with its ratio to
// the first kind.
void compare(const char* title, std::vector<Kind>& kinds, int connections, double seconds,
             int rounds) {
    for (int round = 0; round < rounds; ++round) {
        for (Kind& kind : kinds) {
            kind.runs.push_back(
                drive(kind.endpoints, kind.target, connections, seconds, kind.done));
        }
    }
    std::printf("\n%s (median of %d runs of %.1f s, %d connections)\n", title, rounds, seconds,
                connections);
    printHeader();
    const double reference = median(kinds.front().runs).requestsPerSecond;
    for (const Kind& kind : kinds) {
        const Result result = median(kind.runs);
        printRow(kind.name, result);
        std::printf("%-36s %12.2f\n", "  ratio to the first row",
                    reference > 0 ? result.requestsPerSecond / reference : 0.0);
    }
}

ServiceOptions onDatabase(std::string database, std::string importCsv = {}) {
    ServiceOptions options;
    options.database = std::move(database);
    options.importCsv = std::move(importCsv);
    return options;
}

} // namespace

int main(int argc, char** argv) {
    int connections = 32;
    double seconds = 5;
    double withdrawalSeconds = 10;
    int rounds = 3;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        if (name == "--connections") {
            connections = std::max(2, std::atoi(argv[i + 1]));
        } else if (name == "--seconds") {
            seconds = std::max(0.5, std::atof(argv[i + 1]));
        } else if (name == "--withdrawal-seconds") {
            withdrawalSeconds = std::max(1.0, std::atof(argv[i + 1]));
        } else if (name == "--rounds") {
            rounds = std::max(1, std::atoi(argv[i + 1]));
        }
    }
    if (const auto reason = PostgresCluster::unavailableReason(); !reason.empty()) {
        std::fprintf(stderr, "%s\n", reason.c_str());
        return 1;
    }
    PostgresCluster cluster;
    const std::string draws = VELMORA_REPOSITORY_DRAWS;
    ServiceProcess sqlite(onDatabase({}, draws));
    ServiceProcess first(onDatabase(cluster.createDatabase("scale_bench"), draws));
    ServiceProcess second(onDatabase(first.databasePath()));
    for (const ServiceProcess* service : {&sqlite, &first}) {
        if (!service->addMember("bench", memberPassword)) {
            throw std::runtime_error("add-member failed");
        }
    }
    runOnSqlite(sqlite.databasePath(), membersStatements());
    cluster.psql("scale_bench", membersStatements());

    const Endpoint sqliteEndpoint = endpointOf(sqlite.hostPort());
    const Endpoint firstEndpoint = endpointOf(first.hostPort());
    const Endpoint secondEndpoint = endpointOf(second.hostPort());
    std::printf("velmora-service on SQLite (%s) and PostgreSQL (%s), this machine: %u threads\n",
                sqlite.hostPort().c_str(), cluster.uri("scale_bench").c_str(),
                std::thread::hardware_concurrency());

    const TargetSource recommendation = [](int, long) { return recommendationTarget; };
    std::vector<Kind> recommendations = {
        {"SQLite, one instance", {sqliteEndpoint}, recommendation, {}, {}},
        {"PostgreSQL, one instance", {firstEndpoint}, recommendation, {}, {}},
        {"PostgreSQL, two instances", {firstEndpoint, secondEndpoint}, recommendation, {}, {}},
    };
    compare("recommendations per second", recommendations, connections, seconds, rounds);

    MemberQueue sqliteMembers;
    MemberQueue postgresMembers;
    const TargetSource sqliteWithdrawal = [&](int, long) { return sqliteMembers.nextWithdrawal(); };
    const TargetSource postgresWithdrawal = [&](int, long) {
        return postgresMembers.nextWithdrawal();
    };
    std::vector<Kind> withdrawals = {
        {"SQLite, one instance", {sqliteEndpoint}, sqliteWithdrawal, withdrawalAccepted, {}},
        {"PostgreSQL, one instance", {firstEndpoint}, postgresWithdrawal, withdrawalAccepted, {}},
        {"PostgreSQL, two instances contending",
         {firstEndpoint, secondEndpoint},
         postgresWithdrawal,
         withdrawalAccepted,
         {}},
    };
    compare("withdrawals per second (each a key derivation and a transaction)", withdrawals,
            connections, withdrawalSeconds, rounds);
    if (!firstRefusal.empty()) {
        std::printf("first withdrawal not accepted: %s\n", firstRefusal.c_str());
    }
    return 0;
}
