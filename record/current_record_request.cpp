/*
 * Builds the version-2 record address for the current game. It turns that game's parsed reply into
 * the same PredictionRecord the original game's record uses. It fetches through fetchRecordWith,
 * so a 404 and a body that does not read are classified as they are for the original record.
 */
#include "record/current_record_request.h"


#include <string>

namespace velmora {

Text currentRecordUrl(const Text& siteBase, int library, int count) {
    return siteBase + "/v2/games/current/record?library=" + std::to_string(library) +
           "&count=" + std::to_string(count);
}

std::optional<PredictionRecord> recordOfReply(const protocol::RecordReply& reply) {
    // A reply of any other game yields nothing, so fetchCurrentRecord leaves its outcome at
    // failed.
    if (reply.game != protocol::Game::current) {
        return std::nullopt;
    }
    PredictionRecord record;
    record.library = reply.library;
    for (const protocol::RecordEntry& sent : reply.entries) {
        const auto drawTimeUtc = parseIsoTime(sent.drawTime);
        const auto nonce = nonceFromHex(sent.nonce);
        // One unreadable entry is counted and dropped; the rest of the record still reads.
        if (!drawTimeUtc || !nonce) {
            ++record.skipped;
            continue;
        }
        RecordEntry entry;
        entry.period = sent.period;
        entry.drawTime = sent.drawTime;
        entry.drawTimeUtc = *drawTimeUtc;
        entry.text = sent.text;
        entry.nonce = *nonce;
        // Numbers are appended with no separator, so {1,2,3,4,5,6,12} becomes "12345612";
        // drawnNumbers in game_record_score.cpp splits them back, letting only the last take two
        // digits.
        for (const int number : sent.numbers) {
            entry.digits += std::to_string(number);
        }
        record.entries.push_back(std::move(entry));
    }
    return record;
}

RecordFetch fetchCurrentRecord(const Text& url, const std::atomic<bool>* cancelled) {
    return fetchRecordWith(url, cancelled, [](const Bytes& body) -> std::optional<PredictionRecord> {
        const auto read = protocol::readRecordReply(std::string_view(body.data(), body.size()));
        return read ? recordOfReply(*read.value) : std::nullopt;
    });
}

} // namespace velmora
