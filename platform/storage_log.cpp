/*
 * Defines the storage log category that the header declares.
 */
#include "platform/storage_log.h"

namespace velmora {
Q_LOGGING_CATEGORY(storageLog, "velmora.storage")
} // namespace velmora
