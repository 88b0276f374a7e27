// Password guessing is slowed down and then locked out per account and per client address,
// with a reason saying when to try again; other accounts and addresses go on unaffected.
#include "raw_connection.h"
#include "service_engines.h"
#include "service_http.h"

#include <gtest/gtest.h>

#include <regex>

namespace velmora::service::testing {
namespace {

class LoginThrottle : public OnEachEngine {};

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const std::string throttled = "登录失败次数过多";

// Long enough that a loaded machine still asks within the lock, short enough for a test.
constexpr int lockSeconds = 4;

velmora::testing::ServiceOptions withShortLock() {
    velmora::testing::ServiceOptions options;
    options.serveArguments = {"--login-lock-seconds", std::to_string(lockSeconds)};
    return options;
}

std::string loginReply(const ServiceProcess& service, const std::string& account,
                       const std::string& password) {
    return get(service, loginTarget(account, password)).body;
}

// Wrong passwords until `failures` of them were checked and refused as wrong; throttled
// attempts in between wait for the time they name. False when that takes over `limit`.
bool failLogins(const ServiceProcess& service, const std::string& account, int failures,
                std::chrono::seconds limit = 60s) {
    const auto until = Clock::now() + limit;
    for (int failed = 0; failed < failures && Clock::now() < until;) {
        const std::string reply = loginReply(service, account, "wrong");
        if (reply == "cw*账号或密码错误") {
            ++failed;
        } else if (reply.find(throttled) == std::string::npos) {
            ADD_FAILURE() << reply;
            return false;
        }
    }
    return Clock::now() < until;
}

// The seconds a throttled reply asks to wait; -1 when it names none.
int secondsToWait(const std::string& reply) {
    std::smatch number;
    return std::regex_search(reply, number, std::regex("请在([0-9]+)秒后再试"))
               ? std::stoi(number[1])
               : -1;
}

TEST_P(LoginThrottle, TenWrongPasswordsLockTheAccountForTheLockTimeAndTheLockEnds) {
    ServiceProcess service(withShortLock());
    ASSERT_TRUE(service.addMember("甲", "abc"));
    ASSERT_TRUE(service.addMember("乙", "xyz"));
    ASSERT_TRUE(failLogins(service, "甲", 10));

    // Locked: even the right password is refused, with the lock time to wait.
    const std::string locked = loginReply(service, "甲", "abc");
    EXPECT_EQ(locked.rfind("cw*" + throttled, 0), 0u) << locked;
    EXPECT_GE(secondsToWait(locked), 1) << locked;
    EXPECT_LE(secondsToWait(locked), lockSeconds) << locked;
    // Another account from the same address is unaffected.
    EXPECT_EQ(loginReply(service, "乙", "xyz").rfind("ok*", 0), 0u);

    std::string reply;
    for (const auto until = Clock::now() + 20s; Clock::now() < until;) {
        reply = loginReply(service, "甲", "abc");
        if (reply.find(throttled) == std::string::npos) {
            break;
        }
    }
    EXPECT_EQ(reply.rfind("ok*", 0), 0u) << reply;
}

TEST_P(LoginThrottle, EveryPasswordCheckIsThrottledNotOnlyTheLogin) {
    ServiceProcess service(withShortLock());
    ASSERT_TRUE(service.addMember("甲", "abc"));
    ASSERT_TRUE(failLogins(service, "甲", 10));
    const std::string wallet = get(service, walletTarget("甲", "abc")).body;
    EXPECT_NE(wallet.find(throttled), std::string::npos) << wallet;
    const std::string recommendation =
        get(service, lotteryTarget("1", true, form("甲"), form("abc"))).body;
    EXPECT_NE(recommendation.find(throttled), std::string::npos) << recommendation;
}

TEST_P(LoginThrottle, AnAddressGuessingAcrossAccountsIsLockedWhileOtherAddressesLogIn) {
    ServiceProcess service(withShortLock());
    ASSERT_TRUE(service.addMember("甲", "abc"));
    // A hundred failures spread over accounts that never reach their own lock.
    for (int account = 0; account < 20; ++account) {
        ASSERT_TRUE(failLogins(service, "u" + std::to_string(account), 5)) << account;
    }
    const std::string locked = loginReply(service, "甲", "abc");
    EXPECT_NE(locked.find(throttled), std::string::npos) << locked;

    RawConnection elsewhere(service.hostPort(), "127.0.0.2");
    ASSERT_TRUE(elsewhere.send(closingGet(loginTarget("甲", "abc"))));
    const std::string reply = elsewhere.receive(10s);
    EXPECT_NE(reply.find("ok*"), std::string::npos) << reply;
}

VELMORA_ON_EACH_ENGINE(LoginThrottle);

// A login as a balancer passes it on: over a connection from 127.0.0.1, naming the client's
// address in X-Real-IP.
std::string loginBehindBalancer(const ServiceProcess& service, const std::string& clientAddress,
                                const std::string& account, const std::string& password) {
    RawConnection connection(service.hostPort());
    connection.send("GET " + loginTarget(account, password) +
                    " HTTP/1.1\r\nHost: test\r\nX-Real-IP: " + clientAddress +
                    "\r\nConnection: close\r\n\r\n");
    const std::string reply = connection.receive(10s);
    const auto body = reply.find("\r\n\r\n");
    return body == std::string::npos ? reply : reply.substr(body + 4);
}

// Behind a balancer every connection comes from the balancer: only when the service trusts it
// does one guessing client stay the only one locked out.
TEST(LoginThrottleBehindBalancer, EachClientAddressIsThrottledOnItsOwnWhenTheBalancerIsTrusted) {
    struct Case {
        const char* name;
        std::vector<std::string> serveArguments;
        bool otherClientLocked;
    };
    for (const Case& c : std::vector<Case>{
             {"trusted balancer", {"--trusted-proxy", "10.9.9.9,127.0.0.1"}, false},
             {"header of an untrusted peer", {}, true},
         }) {
        SCOPED_TRACE(c.name);
        auto options = withShortLock();
        options.serveArguments.insert(options.serveArguments.end(), c.serveArguments.begin(),
                                      c.serveArguments.end());
        ServiceProcess service(options);
        ASSERT_TRUE(service.addMember("甲", "abc"));
        const auto guess = [&](const std::string& account) {
            for (int failed = 0; failed < 5;) {
                const std::string reply =
                    loginBehindBalancer(service, "203.0.113.9", account, "wrong");
                if (reply == "cw*账号或密码错误") {
                    ++failed;
                } else if (reply.find(throttled) == std::string::npos) {
                    ADD_FAILURE() << reply;
                    return;
                }
            }
        };
        for (int account = 0; account < 20; ++account) {
            guess("u" + std::to_string(account));
        }
        const std::string guesser = loginBehindBalancer(service, "203.0.113.9", "甲", "abc");
        EXPECT_NE(guesser.find(throttled), std::string::npos) << guesser;
        const std::string other = loginBehindBalancer(service, "203.0.113.10", "甲", "abc");
        EXPECT_EQ(other.find(throttled) != std::string::npos, c.otherClientLocked) << other;
    }
}

} // namespace
} // namespace velmora::service::testing
