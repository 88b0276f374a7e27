#include "service/login_failure_store.h"

namespace velmora::service {

namespace {
constexpr std::string_view accountKind = "account";
constexpr std::string_view addressKind = "address";

FailureCount countFailure(Connection& connection, std::string_view kind, std::string_view key,
                          std::int64_t nowMs) {
    auto upsert = connection.prepare(
        "INSERT INTO login_failures (kind, key, failures, last_failure_ms) VALUES (?1, ?2, 1, ?3) "
        "ON CONFLICT (kind, key) DO UPDATE SET failures = login_failures.failures + 1, "
        "last_failure_ms = ?3 RETURNING failures");
    upsert.bind(1, kind).bind(2, key).bind(3, nowMs);
    upsert.step();
    const FailureCount count{static_cast<int>(upsert.integer(0)), nowMs};
    while (upsert.step()) {
    }
    return count;
}
} // namespace

FailureCounts currentFailures(Connection& connection, std::string_view account,
                              std::string_view address, std::int64_t forgetBeforeMs) {
    auto query = connection.prepare(
        "SELECT kind, failures, last_failure_ms FROM login_failures "
        "WHERE ((kind = ?1 AND key = ?2) OR (kind = ?3 AND key = ?4)) AND last_failure_ms >= ?5");
    query.bind(1, accountKind).bind(2, account).bind(3, addressKind).bind(4, address);
    query.bind(5, forgetBeforeMs);
    FailureCounts counts;
    while (query.step()) {
        const FailureCount count{static_cast<int>(query.integer(1)), query.integer(2)};
        (query.text(0) == accountKind ? counts.account : counts.address) = count;
    }
    return counts;
}

FailureCounts addFailure(Connection& connection, std::string_view account, std::string_view address,
                         std::int64_t nowMs, std::int64_t forgetBeforeMs) {
    return retryingConflicts([&] {
        Transaction transaction(connection);
        connection.prepare("DELETE FROM login_failures WHERE last_failure_ms < ?1")
            .bind(1, forgetBeforeMs)
            .run();
        FailureCounts counts;
        counts.account = countFailure(connection, accountKind, account, nowMs);
        if (!address.empty()) {
            counts.address = countFailure(connection, addressKind, address, nowMs);
        }
        transaction.commit();
        return counts;
    });
}

void clearAccountFailures(Connection& connection, std::string_view account) {
    connection.prepare("DELETE FROM login_failures WHERE kind = ?1 AND key = ?2")
        .bind(1, accountKind)
        .bind(2, account)
        .run();
}

} // namespace velmora::service
