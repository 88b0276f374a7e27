#pragma once
// The current game's record, asked through protocol version 2
// (`/v2/games/current/record?library={library}&count={count}`) and read into the record the
// window checks and scores like the original game's. Its drawn numbers are written run
// together, the last taking two digits where it has them ("12345612").
#include "protocol/encoding.h"
#include "protocol/v2_messages.h"
#include "record/record_request.h"

#include <atomic>
#include <optional>

namespace velmora {

Text currentRecordUrl(const Text& siteBase, int library, int count);

// Nothing when the reply is not the current game's record; entries that do not read (a draw
// time or nonce out of form) are counted as skipped.
std::optional<PredictionRecord> recordOfReply(const protocol::RecordReply& reply);

// As fetchPredictionRecord: a 404 is a service without version 2.
RecordFetch fetchCurrentRecord(const Text& url, const std::atomic<bool>* cancelled = nullptr);

} // namespace velmora
