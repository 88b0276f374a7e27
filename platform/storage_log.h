#pragma once
// The log of the member's files that could not be written or were found damaged
// ("velmora.storage"), so a save that failed in the background is on record.
#include <QLoggingCategory>

namespace velmora {
Q_DECLARE_LOGGING_CATEGORY(storageLog)
} // namespace velmora
