#pragma once
// The PostgreSQL engine, over libpq: shared by every service instance that names the same
// database. Each connection prepares a statement once and reuses it by name.
#include "service/database.h"

#include <memory>
#include <string>

struct pg_conn;

namespace velmora::service {

// Why `uri` cannot be used: unreadable, or carrying a password (which would show in the
// process list; libpq reads PGPASSFILE or PGPASSWORD instead). Empty when it can.
std::string postgresTargetProblem(const std::string& uri);

std::unique_ptr<ConnectionEngine> openPostgres(const std::string& uri);

// A bare libpq session to `uri` (PGconn), for a listener; null with `error` set when it cannot
// be opened. The caller closes it with PQfinish.
pg_conn* connectPostgres(const std::string& uri, std::string& error);

// `sql` with its "?N" parameters written "$N" as PostgreSQL numbers them (quoted text and
// names left alone), and the highest parameter number in it.
struct NumberedSql {
    std::string text;
    int parameterCount = 0;
};
NumberedSql postgresParameters(std::string_view sql);

} // namespace velmora::service
