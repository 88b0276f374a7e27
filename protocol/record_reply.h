#pragma once
// The reply of the record request: a head record "zj*LIBRARY*COUNT", then one record per drawn
// period, newest first: "PERIOD*DRAW_TIME*TEXT_BASE64*NONCE_HEX*DIGITS" (docs/protocol.md).
#include "protocol/commitment.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

inline constexpr std::string_view recordHeadMarker = "zj";

struct RecordEntry {
    std::string period;
    std::string drawTime;         // as sent, ISO 8601 with its offset
    std::int64_t drawTimeUtc = 0; // seconds since 1970-01-01 UTC
    std::string text;             // the recommendation text as committed (UTF-8 bytes)
    Nonce nonce{};
    std::string digits; // the seven drawn digits
};

struct PredictionRecord {
    int library = 0;
    std::vector<RecordEntry> entries; // newest first, as sent
    int skipped = 0;                  // entries that were not well formed
};

// Nothing when the reply has no head record (a failed fetch or another answer).
std::optional<PredictionRecord> parseRecordReply(std::string_view replyText);

// One drawn period as the service writes it: the texts as stored.
struct RecordReplyRow {
    std::string period;
    std::string drawTime; // ISO 8601 with its offset
    std::string text;     // the committed text, sent in Base64
    std::string nonceHex;
    std::string digits;
};
// The reply the service writes: the head record, then one record per row in the given order.
std::string recordReplyText(int library, const std::vector<RecordReplyRow>& rows);

// "YYYY-MM-DDTHH:MM:SS" followed by "Z" or "+HH:MM"/"-HH:MM"; seconds since the epoch, UTC.
std::optional<std::int64_t> parseIsoTime(std::string_view text);

} // namespace velmora
