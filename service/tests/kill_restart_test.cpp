// The service killed (-9) at unplanned moments while members withdraw, an operator approves and
// draws are imported, then started again on the same database, over and over. After each
// restart the money holds: for every member the rebates equal balance + pending + withdrawn to
// the fen, every withdrawal the client was told was accepted is there, and no member has two
// pending. VELMORA_KILL_RESTARTS sets the number of restarts (a handful by default;
// scripts/kill-restart.sh runs many). Release build only.
#include "service/money.h"
#include "service_engines.h"
#include "service_http.h"
#include "support/sanitizer_build.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace velmora::service::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int members = 12;
constexpr Fen rebatePerMember = 200000; // 2,000 yuan each, in two rebates
const std::string payout = "支付宝:zs@example.com";

int restartsWanted() {
    const char* set = std::getenv("VELMORA_KILL_RESTARTS");
    const int wanted = set ? std::atoi(set) : 0;
    return wanted > 0 ? wanted : 4;
}

std::string account(int member) {
    return "m" + std::to_string(member);
}

// m1 ... mN with zs's password, each with two rebates, in one statement each rather than one
// key derivation per member.
void addMembers(const ServiceProcess& service) {
    ASSERT_TRUE(service.addMember("zs", "abc"));
    Connection connection(service.databasePath());
    connection.execute(
        ("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
         std::to_string(members) +
         ") INSERT INTO members (account, password_hash) SELECT 'm' || i, "
         "password_hash FROM members, n WHERE account = 'zs'")
            .c_str());
    connection.execute(("INSERT INTO rebates (member_id, from_account, amount_fen) SELECT id, "
                        "'lucky8', " +
                        std::to_string(rebatePerMember / 4) +
                        " FROM members WHERE account LIKE 'm%'; INSERT INTO rebates (member_id, "
                        "from_account, amount_fen) SELECT id, '小王', " +
                        std::to_string(rebatePerMember * 3 / 4) +
                        " FROM members WHERE account LIKE 'm%'")
                           .c_str());
}

// What the client was told: accepted withdrawals by member.
class Acknowledged {
public:
    void add(int member) {
        const std::lock_guard guard(m_lock);
        ++m_byMember[member];
        ++m_total;
    }
    int total() const { return m_total; }
    std::map<int, int> byMember() const {
        const std::lock_guard guard(m_lock);
        return m_byMember;
    }

private:
    mutable std::mutex m_lock;
    std::map<int, int> m_byMember;
    std::atomic<int> m_total{0};
};

// Members withdrawing, an operator approving the pending ones, draws imported again and again,
// until stopped; whatever the service answers or does not.
class Load {
public:
    Load(const ServiceProcess& service, Acknowledged& acknowledged, unsigned seed)
        : m_service(service), m_acknowledged(acknowledged) {
        for (int i = 0; i < 3; ++i) {
            m_threads.emplace_back([this, seed, i] { withdraw(seed + i); });
        }
        m_threads.emplace_back([this] { operate(); });
    }
    ~Load() { stop(); }
    void stop() {
        m_stop = true;
        for (auto& thread : m_threads) {
            if (thread.joinable()) {
                thread.join();
            }
        }
    }

private:
    void withdraw(unsigned seed) {
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> member(1, members), yuan(1, 40);
        while (!m_stop) {
            const int who = member(random);
            const HttpReply reply =
                get(m_service,
                    withdrawalTarget(account(who), "abc", std::to_string(yuan(random)), payout));
            if (reply.status == 200 && reply.body.rfind("cg*", 0) == 0) {
                m_acknowledged.add(who);
            }
        }
    }
    // One thread runs the commands: they share the service's output files.
    void operate() {
        for (int turn = 0; !m_stop; ++turn) {
            if (turn % 4 == 3) {
                m_service.run({"import-draws", realDrawsFile()});
                continue;
            }
            std::istringstream listed(m_service.run({"withdrawals"}).out);
            for (std::string line; std::getline(listed, line) && !m_stop;) {
                if (line.find("\tpending\t") != std::string::npos) {
                    m_service.run({"withdrawals", turn % 5 == 0 ? "--reject" : "--approve",
                                   line.substr(0, line.find('\t'))});
                }
            }
        }
    }

    const ServiceProcess& m_service;
    Acknowledged& m_acknowledged;
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
};

Fen fen(const std::string& yuan) {
    const auto parsed = parseYuan(yuan);
    EXPECT_TRUE(parsed) << yuan;
    return parsed.value_or(-1);
}

// The invariant, checked through what the client sees (the wallet summary) and what is stored.
void expectMoneyHolds(const ServiceProcess& service, const Acknowledged& acknowledged,
                      int restart) {
    const auto twoPending = storedColumn(
        service, "SELECT member_id FROM withdrawals WHERE status = 'pending' GROUP BY member_id "
                 "HAVING count(*) > 1");
    EXPECT_TRUE(twoPending.empty()) << "restart " << restart;
    const auto stored = acknowledged.byMember();
    for (int member = 1; member <= members; ++member) {
        const std::string body = get(service, walletTarget(account(member), "abc")).body;
        const auto bar = body.find('|');
        ASSERT_NE(bar, std::string::npos) << body;
        std::vector<std::string> figures;
        std::istringstream fields(body.substr(bar + 1));
        for (std::string field; std::getline(fields, field, '*');) {
            figures.push_back(field);
        }
        ASSERT_GE(figures.size(), 4u) << body;
        const Fen balance = fen(figures[0]), pending = fen(figures[1]), withdrawn = fen(figures[3]);
        EXPECT_EQ(balance + pending + withdrawn, rebatePerMember)
            << account(member) << " after restart " << restart << ": " << body;
        EXPECT_GE(balance, 0) << account(member);
        const auto rows = storedColumn(
            service, "SELECT count(*) FROM withdrawals w JOIN members m ON m.id = w.member_id "
                     "WHERE m.account = '" +
                         account(member) + "'");
        const auto told = stored.find(member);
        EXPECT_GE(std::stoi(rows.at(0)), told == stored.end() ? 0 : told->second)
            << "an accepted withdrawal of " << account(member) << " is missing after restart "
            << restart;
    }
}

class KillRestart : public OnEachEngine {};

TEST_P(KillRestart, MoneyHoldsAfterEachKillUnderWithdrawalAndImportLoad) {
    if (velmora::testing::addressSanitizerBuild) {
        // Minutes of load under the sanitizer's slow key derivations would test storage, which
        // the Release run does; the sanitizer runs the fault tests of every write instead.
        GTEST_SKIP() << "the kill-and-restart load runs in the Release build only";
    }
    ServiceProcess service;
    addMembers(service);
    Acknowledged acknowledged;
    std::mt19937 random(std::random_device{}());
    const int restarts = restartsWanted();
    for (int restart = 1; restart <= restarts; ++restart) {
        {
            Load load(service, acknowledged, random());
            // Killed after a random number of further acknowledged withdrawals: while the
            // load is in full flow, at a moment the test does not choose.
            const int until =
                acknowledged.total() + std::uniform_int_distribution<int>(1, 6)(random);
            const auto deadline = Clock::now() + 60s;
            while (acknowledged.total() < until && Clock::now() < deadline) {
                std::this_thread::sleep_for(1ms);
            }
            ASSERT_GE(acknowledged.total(), until) << "the load made no progress";
            service.kill();
            load.stop();
        }
        service.start();
        expectMoneyHolds(service, acknowledged, restart);
        if (HasFailure()) {
            return;
        }
    }
    EXPECT_GT(acknowledged.total(), 0);
}

VELMORA_ON_EACH_ENGINE(KillRestart);

} // namespace
} // namespace velmora::service::testing
