#pragma once
// The public record as the browser pages and downloads show it: for one game and library every
// committed prediction, oldest first, with its commitment digest, the time it was first served
// and, once its period is drawn, the revealed text and nonce, the draw and the hits of the
// selected digits; and the run of those hits beside chance.
#include "service/database.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::service {

// A game the record covers: one row per game, its id as stored in the `game` column. The current
// game (six front positions 0-9, a last one 0-14) needs its own commitment formula and scoring
// before it gets a row here.
struct RecordGame {
    std::string_view id;   // as in addresses and downloads
    std::string_view name; // as shown
    int positions = 7;
    double selectedChance = 0.1; // a selected digit hits its position with this chance
};
const std::vector<RecordGame>& recordGames();
const RecordGame* findRecordGame(std::string_view id);

struct RecordDraw {
    std::string date;       // YYYY-MM-DD
    std::string digits;     // as drawn
    bool simulated = false; // demo data, not an official result
};

struct RecordEntry {
    std::string period;
    int library = 0;
    std::string firstServedUtc;     // "YYYY-MM-DD HH:MM:SS", the service's own clock
    std::string digest;             // 64 lowercase hex digits
    std::optional<RecordDraw> draw; // set once the period is drawn: then text and nonce count
    std::string text;               // the recommendation text, revealed once drawn
    std::string nonceHex;           // 32 hex digits, revealed once drawn
    int selectedHits = 0;
    // First served after the draw (demo data is committed afterwards): no prediction at all.
    bool servedAfterDraw = false;
    std::string hitPositions; // per position '1' for a hit, '0' for a miss

    // The exact bytes the digest is taken over (record/commitment.h); drawn entries only.
    std::string hashedBytes() const;
};

struct LibraryRecord {
    const RecordGame* game = nullptr;
    int library = 0;
    std::vector<RecordEntry> entries; // oldest period first
    // Per drawn entry, oldest first: the selected-digit hits so far.
    std::vector<std::int64_t> cumulativeHits;
    bool demo = false; // some draw of it is demo data

    std::int64_t drawnCount() const { return static_cast<std::int64_t>(cumulativeHits.size()); }
    std::int64_t selectedHits() const { return cumulativeHits.empty() ? 0 : cumulativeHits.back(); }
};

// The libraries with at least one commitment, smallest first.
std::vector<int> committedLibraries(Connection& connection, const RecordGame& game);
LibraryRecord loadLibraryRecord(Connection& connection, const RecordGame& game, int library);

} // namespace velmora::service
