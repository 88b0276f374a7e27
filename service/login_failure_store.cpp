#include "service/login_failure_store.h"

namespace velmora::service {

namespace {
constexpr std::string_view accountKind = "account";
constexpr std::string_view addressKind = "address";

// Holds the key's row until the transaction ends (making it, with no failures, when missing)
// and reads it. A row made here is dated now, so that the clean-up of forgotten counts never
// waits for a row another attempt holds (on PostgreSQL that wait could close a circle).
FailureCount lockedCount(Connection& connection, std::string_view kind, std::string_view key,
                         std::int64_t nowMs, std::int64_t forgetBeforeMs) {
    auto hold = connection.prepare(
        "INSERT INTO login_failures (kind, key, failures, last_failure_ms) VALUES (?1, ?2, 0, ?3) "
        "ON CONFLICT (kind, key) DO UPDATE SET failures = login_failures.failures "
        "RETURNING failures, last_failure_ms");
    hold.bind(1, kind).bind(2, key).bind(3, nowMs);
    hold.step();
    FailureCount count{static_cast<int>(hold.integer(0)), hold.integer(1)};
    while (hold.step()) {
    }
    if (count.lastFailureMs < forgetBeforeMs) {
        count = {};
    }
    return count;
}

void countFailure(Connection& connection, std::string_view kind, std::string_view key,
                  const FailureCount& before, std::int64_t nowMs) {
    connection
        .prepare("UPDATE login_failures SET failures = ?3, last_failure_ms = ?4 "
                 "WHERE kind = ?1 AND key = ?2")
        .bind(1, kind)
        .bind(2, key)
        .bind(3, std::int64_t{before.failures} + 1)
        .bind(4, nowMs)
        .run();
}
} // namespace

bool reserveAttempt(Connection& connection, std::string_view account, std::string_view address,
                    std::int64_t nowMs, std::int64_t forgetBeforeMs,
                    const std::function<bool(const FailureCounts&)>& admit, FailureCounts& counts) {
    return retryingConflicts([&] {
        Transaction transaction(connection);
        connection.prepare("DELETE FROM login_failures WHERE last_failure_ms < ?1")
            .bind(1, forgetBeforeMs)
            .run();
        // Always the account's row first, so two attempts never wait on each other in a circle.
        counts = {};
        counts.account = lockedCount(connection, accountKind, account, nowMs, forgetBeforeMs);
        if (!address.empty()) {
            counts.address =
                lockedCount(connection, addressKind, address, nowMs, forgetBeforeMs);
        }
        const bool admitted = admit(counts);
        if (admitted) {
            countFailure(connection, accountKind, account, counts.account, nowMs);
            if (!address.empty()) {
                countFailure(connection, addressKind, address, counts.address, nowMs);
            }
        }
        transaction.commit();
        return admitted;
    });
}

void releaseAttempt(Connection& connection, std::string_view account, std::string_view address) {
    Transaction transaction(connection);
    connection.prepare("DELETE FROM login_failures WHERE kind = ?1 AND key = ?2")
        .bind(1, accountKind)
        .bind(2, account)
        .run();
    if (!address.empty()) {
        connection
            .prepare("UPDATE login_failures SET failures = failures - 1 "
                     "WHERE kind = ?1 AND key = ?2 AND failures > 0")
            .bind(1, addressKind)
            .bind(2, address)
            .run();
    }
    transaction.commit();
}

} // namespace velmora::service
