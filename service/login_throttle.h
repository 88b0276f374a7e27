#pragma once
// Slows password guessing down before any key derivation is spent on it. Failed logins are
// counted per account and per client address (in the database, shared by every instance).
// Up to a rule's free failures nothing happens; after each further failure the account (or
// address) is closed for a time that doubles with every failure, up to the lock time, which is
// reached at the rule's lock count. While closed, every password check is refused unseen with
// a reason saying when to try again. Each attempt is counted as a failure before its password is
// checked (and taken back when the password is right), so a burst of parallel attempts is
// counted attempt by attempt. A count is forgotten once its latest failure is four lock
// times old, so after a lock has ended each further failure locks again at once; a correct
// password clears the account's count.
//
// With the default lock time of 15 minutes an account gets 3 free failures, then waits 14 s,
// 28 s, 56 s, 1.9 min, 3.8 min and 7.5 min, and the 10th failure locks it for 15 minutes: about
// 10 guesses in the first half hour, then one per 15 minutes until it rests for an hour. An
// address gets 30 free failures and is locked at its 100th.
#include "service/database.h"
#include "service/metrics.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::service {

struct ThrottleRule {
    int freeFailures;
    int lockFailures;
};
inline constexpr ThrottleRule accountThrottleRule{3, 10};
inline constexpr ThrottleRule addressThrottleRule{30, 100};

// How long after its latest failure a key with `failures` failures stays closed.
std::chrono::milliseconds closedFor(const ThrottleRule& rule, int failures,
                                    std::chrono::milliseconds lockTime);

// "登录失败次数过多，请在N秒后再试" (minutes from two minutes on).
std::string tryAgainMessage(std::chrono::milliseconds wait);

class LoginThrottle {
public:
    LoginThrottle(std::chrono::seconds lockTime, Metrics& metrics);

    struct Admission {
        // Why the password is not checked now; nothing when it may be.
        std::optional<std::string> refusal;
    };
    // Counts the attempt as a failure before its password is checked, in the same step that
    // reads the counts, so that attempts arriving together never check more passwords than the
    // rules allow. `address` may be empty (no per-address count then).
    Admission admit(Connection& connection, std::string_view account, std::string_view address);
    // The password of an admitted attempt was right: it is no failure.
    void recordSuccess(Connection& connection, std::string_view account, std::string_view address);

private:
    std::int64_t forgetBeforeMs(std::int64_t nowMs) const;

    std::chrono::milliseconds lockTime_;
    Metrics& metrics_;
};

} // namespace velmora::service
