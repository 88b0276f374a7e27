#pragma once
// The service's tables. Money is kept in fen (1/100 yuan) as integers so sums are exact.
#include "service/database.h"

namespace velmora::service {

// Creates missing tables and switches the file to WAL; safe to run on every start.
void prepareDatabase(Connection& connection);

} // namespace velmora::service
