#include "service/login_throttle.h"

#include "service/event_log.h"
#include "service/login_failure_store.h"

#include <algorithm>

namespace velmora::service {

namespace {
using std::chrono::milliseconds;

std::int64_t nowMs() {
    return std::chrono::duration_cast<milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// How much longer a key stays closed at `now`.
milliseconds remaining(const ThrottleRule& rule, const FailureCount& count, milliseconds lockTime,
                       std::int64_t now) {
    const milliseconds closed = closedFor(rule, count.failures, lockTime);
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
    return lockTime / (std::int64_t{1} << halvings);
}

std::string tryAgainMessage(milliseconds wait) {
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
    const std::int64_t forgetBefore = forgetBeforeMs(now);
    const FailureCounts counts = currentFailures(connection, account, address, forgetBefore);
    const milliseconds wait =
        std::max(remaining(accountThrottleRule, counts.account, lockTime_, now),
                 remaining(addressThrottleRule, counts.address, lockTime_, now));
    Admission admission;
    admission.accountHasFailures = counts.account.failures > 0;
    if (wait > milliseconds(0)) {
        admission.refusal = tryAgainMessage(wait);
        metrics_.countThrottledLogin();
        logEvent("login_throttled", {{"address", std::string(address)},
                                     {"account", std::string(account)},
                                     {"retry_after_ms", std::to_string(wait.count())}});
    }
    return admission;
}

void LoginThrottle::recordFailure(Connection& connection, std::string_view account,
                                  std::string_view address) {
    const std::int64_t now = nowMs();
    addFailure(connection, account, address, now, forgetBeforeMs(now));
}

std::int64_t LoginThrottle::forgetBeforeMs(std::int64_t nowMs) const {
    return nowMs - 4 * lockTime_.count();
}

void LoginThrottle::recordSuccess(Connection& connection, std::string_view account,
                                  const Admission& admission) {
    if (admission.accountHasFailures) {
        clearAccountFailures(connection, account);
    }
}

} // namespace velmora::service
