#pragma once
// The failed-login counters in the database, kept per account and per client address so that
// every service instance on the same database sees the same counts. All of their queries are here
// (the table is made by the schema's migrations).
#include "service/database.h"

#include <cstdint>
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

// The counts of the account and (when not empty) the address, in one query; counts whose
// latest failure is before `forgetBeforeMs` read as none.
FailureCounts currentFailures(Connection& connection, std::string_view account,
                              std::string_view address, std::int64_t forgetBeforeMs);

// One more failure for the account and (when not empty) the address, at `nowMs`, in one
// transaction that also drops every count forgotten by now. Returns the new counts.
FailureCounts addFailure(Connection& connection, std::string_view account, std::string_view address,
                         std::int64_t nowMs, std::int64_t forgetBeforeMs);

// A correct password clears the account's count (never the address's).
void clearAccountFailures(Connection& connection, std::string_view account);

} // namespace velmora::service
