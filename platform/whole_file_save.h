#pragma once
// Saving a whole file the member chose (an export) so that it is either wholly there or the
// earlier file stays as it was. QSaveFile alone is not enough: when the disk fills up, its
// commit() still renames the short temporary file over the earlier one and reports success,
// so every byte is flushed and checked before the rename is allowed.
#include "platform/write_failure.h"

#include <QString>

#include <string_view>

namespace velmora {

// WriteFailure::none when the file now holds exactly `bytes`.
[[nodiscard]] WriteFailure saveWholeFile(const QString& path, std::string_view bytes);

} // namespace velmora
