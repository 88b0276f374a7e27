#pragma once
// The public record as the browser pages and downloads show it: for one game and library every
// committed prediction, oldest first, with its commitment digest, the time it was first served
// and, once its period is drawn, the revealed text and nonce, the draw and the hits of the
// selected numbers; and the run of those hits beside chance.
#include "protocol/game.h"
#include "service/binomial_band.h"
#include "service/database.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::service {

// A game the record covers: one row per game, its id as stored in the `game` column.
struct RecordGame {
    protocol::Game game = protocol::Game::original;
    std::string_view id;   // as in addresses and downloads
    std::string_view name; // as shown
    std::string_view shortName; // in links between the games
    // Between the numbers of a draw or a selection as shown and downloaded: the original game's
    // digits are written together ("5600217"), the current game's apart ("3 4 1 6 9 7 12").
    std::string_view numberSeparator;
};
const std::vector<RecordGame>& recordGames();
const RecordGame* findRecordGame(std::string_view id);

// The chance that a selected number hits its position (0-6): one in the numbers it runs over.
double selectedChance(const RecordGame& game, int position);
// The same averaged over the seven positions: the rate chance alone gives.
double meanSelectedChance(const RecordGame& game);
// The positions `draws` drawn predictions score, in groups of like chance.
std::vector<TrialGroup> selectedTrials(const RecordGame& game, std::int64_t draws);

struct RecordDraw {
    std::string date;                 // YYYY-MM-DD
    std::string digits;               // as stored (service/draw_numbers.h)
    std::string shown;                // as shown and downloaded, by the game's separator
    std::vector<std::string> numbers; // per position, as shown ("12")
    bool simulated = false;           // demo data, not an official result
};

struct RecordEntry {
    protocol::Game game = protocol::Game::original;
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
    std::string hitPositions;          // per position '1' for a hit, '0' for a miss
    std::vector<std::string> selected; // per position the selected number as shown, "-" if none

    // The exact bytes the digest is taken over, by the game's formula
    // (protocol/game_commitment.h); drawn entries only.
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
