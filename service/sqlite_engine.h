#pragma once
// The SQLite engine: one file, opened by every process that uses it.
#include "service/database.h"

#include <memory>
#include <string>

namespace velmora::service {

std::unique_ptr<ConnectionEngine> openSqlite(const std::string& path);

} // namespace velmora::service
