// Two velmora-service processes on one PostgreSQL database, as behind a load balancer: money
// stays exact when both take withdrawals at once, the login throttle is one for both, a
// database that goes away and comes back loses and doubles nothing, and draws imported once
// are served alike by both.
#include "postgres_cluster.h"
#include "service_http.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace velmora::service::testing {
namespace {

using namespace std::chrono_literals;
using velmora::testing::PostgresCluster;
using velmora::testing::ServiceOptions;
using Clock = std::chrono::steady_clock;

const std::string payout = "支付宝:zs@example.com";
const std::string busyText = "服务器繁忙，请稍后重试";

ServiceOptions onDatabase(const std::string& uri) {
    ServiceOptions options;
    options.database = uri;
    // A request waiting for a free thread counts against the header deadline and the idle
    // time: 48 key derivations at once in a sanitizer build on a busy machine outlast both.
    options.serveArguments = {"--header-timeout", "300", "--keep-alive", "300"};
    return options;
}

// The figures after "|" of a wallet summary: balance, pending, payout accounts, withdrawn.
std::vector<std::string> walletFigures(const ServiceProcess& service, const std::string& account,
                                       const std::string& password) {
    const std::string body = get(service, walletTarget(account, password)).body;
    const auto bar = body.find('|');
    std::vector<std::string> figures;
    if (bar == std::string::npos) {
        ADD_FAILURE() << "no wallet summary: " << body;
        return figures;
    }
    std::string rest = body.substr(bar + 1);
    for (std::size_t star; (star = rest.find('*')) != std::string::npos;) {
        figures.push_back(rest.substr(0, star));
        rest.erase(0, star + 1);
    }
    figures.push_back(rest);
    return figures;
}

// What a service wrote to standard error: its refusals and failures, for a failing test to show.
std::string serviceEvents(const ServiceProcess& service) {
    std::ifstream file(service.folder() / "serve.err");
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

int pendingRows(const ServiceProcess& service) {
    const std::string listed = service.run({"withdrawals"}).out;
    int rows = 0;
    for (std::size_t at = 0; (at = listed.find("\tpending", at)) != std::string::npos; ++at) {
        ++rows;
    }
    return rows;
}

// Members m1 ... mN with the password of `model` and a rebate of `fen` each, in one statement
// rather than one key derivation per member.
void addMembersLike(const PostgresCluster& cluster, const std::string& database,
                    const std::string& model, int count, int fen) {
    cluster.psql(database,
                 "INSERT INTO members (account, password_hash) SELECT 'm' || i, password_hash "
                 "FROM members, generate_series(1, " +
                     std::to_string(count) + ") AS i WHERE account = '" + model +
                     "'; INSERT INTO rebates (member_id, from_account, amount_fen) SELECT id, "
                     "'lucky8', " +
                     std::to_string(fen) + " FROM members WHERE account LIKE 'm%'");
}

// Two instances on a fresh database of the process's cluster.
class TwoInstances : public ::testing::Test {
protected:
    void SetUp() override {
        if (const auto reason = PostgresCluster::unavailableReason(); !reason.empty()) {
            GTEST_SKIP() << reason;
        }
        static int databases = 0;
        m_database = "two_instances_" + std::to_string(++databases);
        const std::string uri =
            velmora::testing::sharedPostgresCluster().createDatabase(m_database);
        first = std::make_unique<ServiceProcess>(onDatabase(uri));
        second = std::make_unique<ServiceProcess>(onDatabase(uri));
    }
    void TearDown() override {
        first.reset();
        second.reset();
        if (!m_database.empty()) {
            velmora::testing::sharedPostgresCluster().dropDatabase(m_database);
        }
    }

    std::unique_ptr<ServiceProcess> first;
    std::unique_ptr<ServiceProcess> second;

private:
    std::string m_database;
};

TEST_F(TwoInstances, ParallelWithdrawalsOfTheWholeBalanceAcceptExactlyOne) {
    ASSERT_TRUE(first->addMember("张三", "abc"));
    ASSERT_TRUE(first->addRebate("张三", "lucky8", "42"));

    constexpr int requests = 48;
    std::vector<HttpReply> replies(requests);
    std::atomic<int> ready{0};
    std::vector<std::thread> clients;
    for (int i = 0; i < requests; ++i) {
        clients.emplace_back([&, i] {
            const ServiceProcess& instance = i % 2 == 0 ? *first : *second;
            ++ready;
            while (ready < requests) {
                std::this_thread::yield();
            }
            replies[i] = get(instance, withdrawalTarget("张三", "abc", "42", payout));
        });
    }
    for (auto& client : clients) {
        client.join();
    }

    int accepted = 0;
    for (const HttpReply& reply : replies) {
        EXPECT_EQ(reply.status, 200)
            << reply.body << serviceEvents(*first) << serviceEvents(*second);
        if (reply.body.rfind("cg*", 0) == 0) {
            ++accepted;
        } else {
            EXPECT_EQ(reply.body.rfind("sb*", 0), 0u) << reply.body;
        }
    }
    EXPECT_EQ(accepted, 1) << serviceEvents(*first) << serviceEvents(*second);
    for (const ServiceProcess* instance : {first.get(), second.get()}) {
        const auto figures = walletFigures(*instance, "张三", "abc");
        ASSERT_EQ(figures.size(), 4u);
        EXPECT_EQ(figures[0], "0") << "balance";
        EXPECT_EQ(figures[1], "42") << "pending";
    }
    EXPECT_EQ(pendingRows(*first), 1);
}

TEST_F(TwoInstances, WrongPasswordsAtOneInstanceCloseTheAccountAtTheOther) {
    ASSERT_TRUE(first->addMember("张三", "abc"));
    ASSERT_TRUE(first->addMember("李四", "abc"));
    // Three failures are free; the fourth closes the account for 14 s.
    for (int failure = 0; failure < 4; ++failure) {
        ASSERT_EQ(get(*first, loginTarget("张三", "wrong")).body, "cw*账号或密码错误") << failure;
    }
    const std::string closed = get(*second, loginTarget("张三", "abc")).body;
    EXPECT_NE(closed.find("登录失败次数过多"), std::string::npos) << closed;
    const std::string other = get(*second, loginTarget("李四", "abc")).body;
    EXPECT_EQ(other.rfind("ok*", 0), 0u) << other;
}

TEST_F(TwoInstances, ImportedDrawsAreServedAlikeByBoth) {
    const auto imported = first->run({"import-draws", realDrawsFile()});
    ASSERT_EQ(imported.exitStatus, 0) << imported.err;
    // Each instance hears of the import a moment after its commit.
    const std::string draws = lotteryTarget("36", false);
    const auto newest = [](const HttpReply& reply) { return reply.body.rfind("20100*", 0) == 0; };
    const std::string fromFirst = getOnce(*first, draws, newest).body;
    EXPECT_TRUE(newest({200, fromFirst})) << fromFirst.substr(0, 80);
    EXPECT_EQ(getOnce(*second, draws, newest).body, fromFirst);
    // The recommendation is fixed once, with its commitment, for whichever instance asks.
    const std::string recommendation = get(*second, lotteryTarget("36", true)).body;
    EXPECT_NE(recommendation.find("c="), std::string::npos) << recommendation;
    EXPECT_EQ(get(*first, lotteryTarget("36", true)).body, recommendation);
}

// Stops and starts a database server of its own, so no other test's database goes away.
TEST(TwoInstancesOutage, RefusedWhileTheDatabaseIsAwayAnsweredAfterAndNothingLostOrDoubled) {
    if (const auto reason = PostgresCluster::unavailableReason(); !reason.empty()) {
        GTEST_SKIP() << reason;
    }
    PostgresCluster cluster;
    const std::string uri = cluster.createDatabase("outage");
    ServiceProcess first(onDatabase(uri));
    ServiceProcess second(onDatabase(uri));
    ASSERT_TRUE(first.addMember("zs", "abc"));
    constexpr int members = 100;
    addMembersLike(cluster, "outage", "zs", members, 500);

    // The client withdraws 1 yuan for one member after another, at both instances in turn,
    // asking again for the same member after a refusal.
    std::mutex lock;
    std::vector<int> acceptedMembers;
    std::vector<std::string> unexpected;
    std::atomic<bool> stopAsking{false};
    std::atomic<int> accepted{0}, refused{0};
    std::thread client([&] {
        for (int member = 1, turn = 0; member <= members && !stopAsking; ++turn) {
            const ServiceProcess& instance = turn % 2 ? first : second;
            const HttpReply reply =
                get(instance, withdrawalTarget("m" + std::to_string(member), "abc", "1", payout));
            const std::lock_guard guard(lock);
            if (reply.status == 200 && reply.body.rfind("cg*", 0) == 0) {
                acceptedMembers.push_back(member++);
                ++accepted;
            } else if ((reply.status == 503 || reply.status == 500) && reply.body == busyText) {
                ++refused;
            } else {
                unexpected.push_back(std::to_string(reply.status) + " " + reply.body);
                ++member;
            }
        }
    });
    const auto waitFor = [](const std::atomic<int>& count, int atLeast) {
        const auto deadline = Clock::now() + 120s;
        while (count < atLeast && Clock::now() < deadline) {
            std::this_thread::sleep_for(10ms);
        }
        return count >= atLeast;
    };

    const bool answeredBefore = waitFor(accepted, 3);
    cluster.stop();
    const bool refusedWhileAway = waitFor(refused, 4);
    cluster.start();
    const int acceptedBeforeReturn = accepted;
    const bool answeredAfter = waitFor(accepted, acceptedBeforeReturn + 3);
    stopAsking = true;
    client.join();

    EXPECT_TRUE(answeredBefore);
    EXPECT_TRUE(refusedWhileAway) << cluster.serverLog();
    EXPECT_TRUE(answeredAfter);
    EXPECT_TRUE(unexpected.empty()) << unexpected.front();
    // Each accepted withdrawal is there once; refused ones are not there at all.
    const std::string rows = cluster.psql(
        "outage", "SELECT m.account, count(w.id) FROM members m LEFT JOIN withdrawals w ON "
                  "w.member_id = m.id WHERE m.account LIKE 'm%' GROUP BY m.account");
    std::map<int, int> withdrawalsByMember;
    std::istringstream lines(rows);
    for (std::string line; std::getline(lines, line);) {
        const auto bar = line.find('|');
        withdrawalsByMember[std::stoi(line.substr(1, bar - 1))] = std::stoi(line.substr(bar + 1));
    }
    for (int member = 1; member <= members; ++member) {
        const bool wasAccepted = std::find(acceptedMembers.begin(), acceptedMembers.end(),
                                           member) != acceptedMembers.end();
        EXPECT_EQ(withdrawalsByMember[member], wasAccepted ? 1 : 0) << "m" << member;
    }
    const auto figures = walletFigures(second, "m1", "abc");
    ASSERT_EQ(figures.size(), 4u);
    EXPECT_EQ(figures[0], "4");
    EXPECT_EQ(figures[1], "1");
}

} // namespace
} // namespace velmora::service::testing
