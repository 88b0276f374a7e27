// The login throttle under bursts of parallel attempts, on both storage engines: a burst once
// had 15-16 passwords checked where the rules allow 4, and its right password logged in past
// the lock. Each attempt is counted before its password is checked, so a burst checks no more
// than the rules allow; a member's own parallel requests with the right password never lock the
// member out; and per-address counts take one host's addresses together.
#include "raw_connection.h"
#include "service_engines.h"
#include "service_http.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <vector>

namespace velmora::service::testing {
namespace {

class LoginRace : public OnEachEngine {};

const std::string throttled = "登录失败次数过多";
const std::string wrongPassword = "cw*账号或密码错误";

// The replies to `passwords` tried for `account` all at once, each on its own connection.
std::vector<std::string> burst(const ServiceProcess& service, const std::string& account,
                               const std::vector<std::string>& passwords) {
    std::vector<std::future<std::string>> pending;
    for (const std::string& password : passwords) {
        pending.push_back(std::async(std::launch::async, [&service, &account, password] {
            const HttpReply reply = get(service, loginTarget(account, password));
            return reply.status == 200 ? reply.body
                                       : "HTTP " + std::to_string(reply.status) + " " + reply.body;
        }));
    }
    std::vector<std::string> replies;
    for (auto& reply : pending) {
        replies.push_back(reply.get());
    }
    return replies;
}

// 59 wrong passwords and the right one (in the middle) at once.
std::vector<std::string> wrongBurstWithTheRightOne() {
    std::vector<std::string> passwords(60, "wrong");
    passwords[30] = "abc";
    return passwords;
}

struct Outcome {
    int checked = 0; // wrong or right: a key derivation was spent
    int loggedIn = 0;
    int other = 0; // neither checked nor throttled: a fault
};

Outcome tally(const std::vector<std::string>& replies) {
    Outcome outcome;
    for (const std::string& reply : replies) {
        if (reply == wrongPassword) {
            ++outcome.checked;
        } else if (reply.rfind("ok*", 0) == 0) {
            ++outcome.checked;
            ++outcome.loggedIn;
        } else if (reply.find(throttled) == std::string::npos) {
            ++outcome.other;
            ADD_FAILURE() << reply;
        }
    }
    return outcome;
}

// Bursts of 60 connections from one address, one after another: the per-address connection
// limit (64 by default) is raised out of the way, as behind a balancer, and so are the times a
// connection may wait for a busy thread (a sanitizer build on a loaded machine is slow; the
// attempts of one account take turns at its count).
velmora::testing::ServiceOptions forBursts() {
    velmora::testing::ServiceOptions options;
    options.serveArguments = {"--max-per-address", "1000", "--keep-alive", "120",
                              "--header-timeout", "120"};
    return options;
}

TEST_P(LoginRace, ABurstChecksNoMorePasswordsThanTheRulesAllow) {
    // The default lock time: the fourth failure closes the account for 14 s, longer than the
    // burst takes.
    ServiceProcess service(forBursts());
    ASSERT_TRUE(service.addMember("甲", "abc"));
    const Outcome first = tally(burst(service, "甲", wrongBurstWithTheRightOne()));
    // Three free failures and the one that closes the account.
    EXPECT_GE(first.checked, 1);
    EXPECT_LE(first.checked, 4);
    EXPECT_EQ(first.other, 0);

    // Ten failures whose lock has just ended: one attempt reopens the lock at once, so a burst
    // gets exactly one password checked.
    {
        Connection connection(service.databasePath());
        const auto ended =
            std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::system_clock::now().time_since_epoch() - std::chrono::minutes(16))
                .count();
        connection
            .prepare("UPDATE login_failures SET failures = 10, last_failure_ms = ?1 "
                     "WHERE kind = 'account'")
            .bind(1, ended)
            .run();
    }
    const Outcome afterLock = tally(burst(service, "甲", wrongBurstWithTheRightOne()));
    EXPECT_EQ(afterLock.checked, 1);
    EXPECT_EQ(afterLock.other, 0);
}

TEST_P(LoginRace, AMembersOwnParallelRequestsNeverLockTheMemberOut) {
    ServiceProcess service;
    ASSERT_TRUE(service.addMember("甲", "abc"));
    for (int round = 0; round < 4; ++round) {
        // Login, wallet and recommendation at once, as a busy client sends them.
        std::vector<std::future<std::string>> pending;
        for (const std::string& target : {loginTarget("甲", "abc"), walletTarget("甲", "abc"),
                                          lotteryTarget("1", true, form("甲"), form("abc"))}) {
            pending.push_back(std::async(std::launch::async,
                                         [&service, target] { return get(service, target).body; }));
        }
        for (auto& reply : pending) {
            const std::string text = reply.get();
            EXPECT_EQ(text.find(throttled), std::string::npos) << round << ": " << text;
        }
    }
    EXPECT_EQ(storedColumn(service, "SELECT COUNT(*) FROM login_failures WHERE failures > 0"),
              std::vector<std::string>{"0"});
}

VELMORA_ON_EACH_ENGINE(LoginRace);

// One IPv6 host holds a whole /64 and an IPv4 client may come mapped into IPv6: behind a
// trusted balancer, such addresses are counted together by the per-address count.
TEST(LoginAddressKey, OneHostsAddressesShareOnePerAddressCount) {
    velmora::testing::ServiceOptions options;
    options.serveArguments = {"--trusted-proxy", "127.0.0.1"};
    ServiceProcess service(options);
    int attempt = 0;
    // Each attempt on an account of its own, so that no account's count closes it.
    const auto failFrom = [&](const std::string& clientAddress) {
        RawConnection connection(service.hostPort());
        connection.send("GET " + loginTarget("u" + std::to_string(++attempt), "wrong") +
                        " HTTP/1.1\r\nHost: test\r\nX-Real-IP: " + clientAddress +
                        "\r\nConnection: close\r\n\r\n");
        return connection.receive(std::chrono::seconds(20));
    };
    for (const char* address : {"2001:db8:1:2::1", "2001:db8:1:2:ffff:ffff:ffff:ffff",
                                "::ffff:203.0.113.9", "203.0.113.9", "2001:db8:1:3::1"}) {
        EXPECT_NE(failFrom(address).find(wrongPassword), std::string::npos) << address;
    }
    EXPECT_EQ(
        storedColumn(service, "SELECT key || '=' || failures FROM login_failures "
                              "WHERE kind = 'address' ORDER BY key"),
        (std::vector<std::string>{"2001:db8:1:2::/64=2", "2001:db8:1:3::/64=1", "203.0.113.9=2"}));
}

} // namespace
} // namespace velmora::service::testing
