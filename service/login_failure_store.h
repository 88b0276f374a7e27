#pragma once
// The failed-login counters in the database, kept per account and per client address so that
// every service instance on the same database sees the same counts. All of their queries are here
// (the table is made by the schema's migrations).
//
// An attempt is counted before its password is checked: the counts are read and raised in one
// transaction that holds their rows (SQLite's write lock; PostgreSQL's row locks, taken by an
// upsert that changes nothing), so attempts arriving together are counted one after another and
// each sees those before it. An attempt whose password proves right is taken back.
#include "service/database.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace velmora::service {

struct FailureCount {
    int failures = 0;
    std::int64_t lastFailureMs = 0; // milliseconds since 1970
};

struct FailureCounts {
    FailureCount account;
    FailureCount address;
};

// Reads the counts of the account and (when not empty) the address, counts whose latest failure
// is before `forgetBeforeMs` reading as none, and asks `admit`; when it agrees, counts one more
// failure for both at `nowMs`, in the same transaction (which also drops every count forgotten by
// now). Returns whether the attempt was counted, with `counts` as read.
bool reserveAttempt(Connection& connection, std::string_view account, std::string_view address,
                    std::int64_t nowMs, std::int64_t forgetBeforeMs,
                    const std::function<bool(const FailureCounts&)>& admit, FailureCounts& counts);

// A correct password: the account's count is cleared and the address's reserved attempt taken
// back (the address keeps its other failures).
void releaseAttempt(Connection& connection, std::string_view account, std::string_view address);

} // namespace velmora::service
