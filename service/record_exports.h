#pragma once
// The whole public record as downloads (/record.csv, /record.json): one row per committed
// prediction of every game and library, with the column names docs/protocol.md fixes.
#include "service/record_model.h"

#include <string>
#include <vector>

namespace velmora::service {

// RFC 4180: a header line, then one line per entry, lines ended by CR LF.
std::string recordCsv(const std::vector<LibraryRecord>& records);
// {"columns": [...], "entries": [{column: value, ...}, ...]}; values not yet revealed are null.
std::string recordJson(const std::vector<LibraryRecord>& records);

} // namespace velmora::service
