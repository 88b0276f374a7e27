#include "service/record_model.h"

#include "record/commitment.h"
#include "record/record_score.h"

namespace velmora::service {

const std::vector<RecordGame>& recordGames() {
    static const std::vector<RecordGame> games = {
        {"original", "七星彩（七位，每位0-9，至20100期）", 7, 0.1},
    };
    return games;
}

const RecordGame* findRecordGame(std::string_view id) {
    for (const RecordGame& game : recordGames()) {
        if (game.id == id) {
            return &game;
        }
    }
    return nullptr;
}

std::string RecordEntry::hashedBytes() const {
    const auto nonce = nonceFromHex(nonceHex);
    if (!draw || !nonce) {
        return {};
    }
    return period + "\n" + std::to_string(library) + "\n" + text +
           std::string(reinterpret_cast<const char*>(nonce->data()), nonce->size());
}

std::vector<int> committedLibraries(Connection& connection, const RecordGame& game) {
    std::vector<int> libraries;
    if (game.id != "original") {
        return libraries;
    }
    auto query = connection.prepare(
        "SELECT DISTINCT months FROM prediction_nonces WHERE game = ?1 ORDER BY months");
    query.bind(1, game.id);
    while (query.step()) {
        libraries.push_back(static_cast<int>(query.integer(0)));
    }
    return libraries;
}

namespace {
RecordEntry entryFrom(const Statement& row, int library) {
    RecordEntry entry;
    entry.period = row.text(0);
    entry.library = library;
    entry.firstServedUtc = row.text(1);
    const std::string text = row.text(2);
    const std::string nonceHex = row.text(3);
    if (const auto nonce = nonceFromHex(nonceHex)) {
        entry.digest = commitmentDigest(entry.period, library, text, *nonce);
    }
    if (!row.isNull(4)) {
        entry.draw = RecordDraw{row.text(4), row.text(5), row.integer(6) != 0};
        entry.text = text;
        entry.nonceHex = nonceHex;
        const ScoredPrediction scored = scorePrediction(text, entry.draw->digits);
        entry.selectedHits = scored.selectedHits;
        // The draw is at 20:30 Beijing time, 12:30 UTC; both texts order as their times do.
        entry.servedAfterDraw = entry.firstServedUtc > entry.draw->date + " 12:30:00";
        for (const bool hit : scored.hits) {
            entry.hitPositions += hit ? '1' : '0';
        }
    }
    return entry;
}
} // namespace

LibraryRecord loadLibraryRecord(Connection& connection, const RecordGame& game, int library) {
    LibraryRecord record;
    record.game = &game;
    record.library = library;
    if (game.id != "original") {
        return record;
    }
    // Read in one snapshot, so the entries and their draws agree with each other.
    Transaction snapshot(connection, Transaction::Kind::deferred);
    auto query = connection.prepare(
        "SELECT p.target_period, p.created_at, p.reply, n.nonce, d.draw_date, d.digits, "
        "d.simulated FROM predictions p "
        "JOIN prediction_nonces n ON n.game = p.game AND n.target_period = p.target_period "
        "AND n.months = p.months "
        "LEFT JOIN draws d ON d.game = p.game AND d.period = p.target_period "
        "WHERE p.game = ?2 AND p.months = ?1 ORDER BY p.target_period");
    query.bind(1, library).bind(2, game.id);
    std::int64_t hits = 0;
    while (query.step()) {
        RecordEntry entry = entryFrom(query, library);
        if (entry.draw) {
            hits += entry.selectedHits;
            record.cumulativeHits.push_back(hits);
            record.demo = record.demo || entry.draw->simulated;
        }
        record.entries.push_back(std::move(entry));
    }
    snapshot.commit();
    return record;
}

} // namespace velmora::service
