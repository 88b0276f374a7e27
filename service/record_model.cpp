/*
 * Describes the two games the record covers and loads one library's record from the database.
 * recordGames is a function-local static, so the RecordGame pointers returned by findRecordGame
 * and kept by LibraryRecord and the pages stay valid for the program's life. loadLibraryRecord
 * runs one joined query inside a snapshot and turns each row into a RecordEntry through entryFrom,
 * which computes the digest, scores drawn entries and builds the shown numbers. It also
 * accumulates the running hits that the chart and the summary read.
 */
#include "service/record_model.h"

#include "protocol/game_commitment.h"
#include "service/record_scoring.h"

namespace velmora::service {

const std::vector<RecordGame>& recordGames() {
    // The separator decides how numbers are written: empty for the original game, so its digits
    // run together, and a space for the current one.
    static const std::vector<RecordGame> games = {
        {protocol::Game::original, "original", "七星彩（七位，每位0-9，至20100期）",
         "旧七星彩（至20100期）", ""},
        {protocol::Game::current, "current", "七星彩（前六位0-9，最后一位0-14，20101期起）",
         "新七星彩（20101期起）", " "},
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

double selectedChance(const RecordGame& game, int position) {
    return 1.0 / protocol::numberCount(game.game, position);
}

// Where six positions run over 10 numbers and the last over 15, the mean is (6 × 0.1 + 1/15) / 7,
// about 0.0952.
double meanSelectedChance(const RecordGame& game) {
    double sum = 0.0;
    for (int position = 0; position < protocol::gamePositions; ++position) {
        sum += selectedChance(game, position);
    }
    return sum / protocol::gamePositions;
}

std::vector<TrialGroup> selectedTrials(const RecordGame& game, std::int64_t draws) {
    std::vector<TrialGroup> groups;
    for (int position = 0; position < protocol::gamePositions; ++position) {
        const double chance = selectedChance(game, position);
        // Merges adjacent positions of equal chance; the same division gives the same double, so
        // exact comparison holds. With 10 draws and the chances above, this gives {60, 0.1} and
        // {10, 1/15}.
        if (!groups.empty() && groups.back().chance == chance) {
            groups.back().trials += draws;
        } else {
            groups.push_back({draws, chance});
        }
    }
    return groups;
}

std::string RecordEntry::hashedBytes() const {
    const auto nonce = protocol::commitmentNonceFromHex(nonceHex);
    // Empty until the period is drawn, and empty if the stored nonce does not parse as hex.
    if (!draw || !nonce) {
        return {};
    }
    return protocol::commitmentMessage(game, period, library, text, *nonce);
}

std::vector<int> committedLibraries(Connection& connection, const RecordGame& game) {
    std::vector<int> libraries;
    auto query = connection.prepare(
        "SELECT DISTINCT months FROM prediction_nonces WHERE game = ?1 ORDER BY months");
    query.bind(1, game.id);
    while (query.step()) {
        libraries.push_back(static_cast<int>(query.integer(0)));
    }
    return libraries;
}

namespace {
std::string joined(const std::vector<std::string>& numbers, std::string_view separator) {
    std::string text;
    for (const std::string& number : numbers) {
        // The separator goes only between numbers, never before the first.
        text.append(text.empty() ? "" : separator).append(number);
    }
    return text;
}

// Reads columns by position, so it depends on the SELECT order in loadLibraryRecord: period,
// created time, reply, nonce, then the draw's date, digits and simulated flag.
RecordEntry entryFrom(const Statement& row, const RecordGame& game, int library) {
    RecordEntry entry;
    entry.game = game.game;
    entry.period = row.text(0);
    entry.library = library;
    entry.firstServedUtc = row.text(1);
    const std::string text = row.text(2);
    const std::string nonceHex = row.text(3);
    // The digest is computed for every entry, drawn or not, from the stored text and nonce without
    // revealing them. It stays empty if the nonce does not parse.
    if (const auto nonce = protocol::commitmentNonceFromHex(nonceHex)) {
        entry.digest =
            protocol::gameCommitmentDigest(game.game, entry.period, library, text, *nonce);
    }
    // Column 4 is null when the LEFT JOIN found no draw; text and nonce then stay unrevealed.
    if (!row.isNull(4)) {
        entry.draw = RecordDraw{row.text(4), row.text(5), {}, {}, row.integer(6) != 0};
        entry.text = text;
        entry.nonceHex = nonceHex;
        EntryScore score = scoreEntry(game.game, text, entry.draw->digits);
        entry.selectedHits = score.selectedHits;
        entry.hitPositions = std::move(score.hitPositions);
        entry.selected = std::move(score.selected);
        // The original game's draw is downloaded as stored, as it always was.
        entry.draw->shown = game.game == protocol::Game::original
                                ? entry.draw->digits
                                : joined(score.drawn, game.numberSeparator);
        entry.draw->numbers = std::move(score.drawn);
        // The draw is at 20:30 Beijing time, 12:30 UTC; both texts order as their times do.
        entry.servedAfterDraw = entry.firstServedUtc > entry.draw->date + " 12:30:00";
    }
    return entry;
}
} // namespace

LibraryRecord loadLibraryRecord(Connection& connection, const RecordGame& game, int library) {
    LibraryRecord record;
    record.game = &game;
    record.library = library;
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
        RecordEntry entry = entryFrom(query, game, library);
        if (entry.draw) {
            // For three drawn entries with 1, 0 and 2 hits, cumulativeHits becomes 1, 1, 3.
            // Undrawn entries add nothing, so its size is the drawn count.
            hits += entry.selectedHits;
            record.cumulativeHits.push_back(hits);
            record.demo = record.demo || entry.draw->simulated;
        }
        record.entries.push_back(std::move(entry));
    }
    // Ends the read-only snapshot.
    snapshot.commit();
    return record;
}

} // namespace velmora::service
