#pragma once
// The service's tables, created and upgraded by numbered migrations that are the same on
// both engines. Money is kept in fen (1/100 yuan) as integers so sums are exact.
#include "service/database.h"

#include <vector>

namespace velmora::service {

// Applies the migrations the database has not had yet, each recorded in schema_migrations,
// all in one transaction. Called under a StartupLock, so that instances (and the command-line
// tools) starting together apply each once. Throws DatabaseError when the database was migrated
// by a newer service.
void prepareDatabase(Connection& connection);

// The migration versions recorded in the database, in order.
std::vector<int> appliedMigrations(Connection& connection);

// Held while one instance prepares a shared database at start (migrations, demo data), so a
// second instance starting at the same moment waits and then finds the work done. SQLite's
// own write lock serves a file; on PostgreSQL this is a session advisory lock.
class StartupLock {
public:
    explicit StartupLock(Connection& connection);
    StartupLock(const StartupLock&) = delete;
    StartupLock& operator=(const StartupLock&) = delete;
    ~StartupLock();

private:
    Connection& connection_;
};

} // namespace velmora::service
