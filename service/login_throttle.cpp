/*
 * Decides, for each login attempt, whether its password may be checked, using failure counts
 * shared through the database. admit reads both counts inside reserveAttempt and takes the longer
 * of the account's and the address's remaining closed time. Only when both are open is the attempt
 * admitted, which also counts it; a refusal becomes a message, a metric and a log event.
 * recordSuccess belongs only after an admitted attempt whose password proved right.
 */
#include "service/login_throttle.h"

#include "service/event_log.h"
#include "service/login_failure_store.h"

#include <algorithm>

namespace velmora::service {

namespace {
using std::chrono::milliseconds;

// Wall-clock time since 1970, not a steady clock, so that failure times written by other instances
// on the same database compare with it.
std::int64_t nowMs() {
    return std::chrono::duration_cast<milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// How much longer a key stays closed at `now`.
milliseconds remaining(const ThrottleRule& rule, const FailureCount& count, milliseconds lockTime,
                       std::int64_t now) {
    const milliseconds closed = closedFor(rule, count.failures, lockTime);
    // Attempts counted while this one waited for the counts may be later than `now`; an open
    // key is open whatever their time.
    if (closed == milliseconds(0)) {
        return closed;
    }
    // Example: a key closed for 14062 ms after a failure at 1000, asked at 5000, has 10062 ms
    // left; once past the end the result stays 0.
    return std::max(milliseconds(0), milliseconds(count.lastFailureMs + closed.count() - now));
}
} // namespace

milliseconds closedFor(const ThrottleRule& rule, int failures, milliseconds lockTime) {
    if (failures <= rule.freeFailures) {
        return milliseconds(0);
    }
    if (failures >= rule.lockFailures) {
        return lockTime;
    }
    // Far from the lock the time is below a millisecond; the shift stays within 64 bits.
    const int halvings = std::min(rule.lockFailures - failures, 40);
    // With the account rule and a 900000 ms lock, 4 failures halve 6 times, giving 900000 / 64 =
    // 14062 ms; 9 failures halve once, giving 450000 ms.
    return lockTime / (std::int64_t{1} << halvings);
}

std::string tryAgainMessage(milliseconds wait) {
    // Rounded up to whole seconds and never below one: 1500 ms gives 2, and 0 ms gives 1. From 120
    // s on the text uses whole minutes, also rounded up, so 150 s reads as 3.
    const auto seconds = std::max<std::int64_t>(1, (wait.count() + 999) / 1000);
    if (seconds < 120) {
        return "登录失败次数过多，请在" + std::to_string(seconds) + "秒后再试";
    }
    return "登录失败次数过多，请在" + std::to_string((seconds + 59) / 60) + "分钟后再试";
}

LoginThrottle::LoginThrottle(std::chrono::seconds lockTime, Metrics& metrics)
    : lockTime_(lockTime), metrics_(metrics) {}

LoginThrottle::Admission LoginThrottle::admit(Connection& connection, std::string_view account,
                                              std::string_view address) {
    const std::int64_t now = nowMs();
    milliseconds wait{0};
    FailureCounts counts;
    const bool admitted = reserveAttempt(
        connection, account, address, now, forgetBeforeMs(now),
        [&](const FailureCounts& read) {
            wait = std::max(remaining(accountThrottleRule, read.account, lockTime_, now),
                            remaining(addressThrottleRule, read.address, lockTime_, now));
            return wait <= milliseconds(0);
        },
        counts);
    Admission admission;
    if (!admitted) {
        admission.refusal = tryAgainMessage(wait);
        metrics_.countThrottledLogin();
        logEvent("login_throttled", {{"address", std::string(address)},
                                     {"account", std::string(account)},
                                     {"retry_after_ms", std::to_string(wait.count())}});
    }
    return admission;
}

std::int64_t LoginThrottle::forgetBeforeMs(std::int64_t nowMs) const {
    // Four lock times: with a 900000 ms lock, counts last failed more than 3600000 ms ago read as
    // none.
    return nowMs - 4 * lockTime_.count();
}

void LoginThrottle::recordSuccess(Connection& connection, std::string_view account,
                                  std::string_view address) {
    releaseAttempt(connection, account, address);
}

} // namespace velmora::service
