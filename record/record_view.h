#pragma once
// What the record window shows: each entry checked against what the client itself received and
// saw and scored against the client's own draws, the periods the record leaves out, and the
// verified ones against chance.
#include "protocol/game.h"
#include "protocol/record_reply.h"
#include "protocol/record_score.h"
#include "record/record_verification.h"

#include <map>
#include <string>
#include <vector>

namespace velmora {

// What the client knows itself when a record arrives.
struct ClientFacts {
    int askedLibrary = 0;
    protocol::Game game = protocol::Game::original; // the record's game: its scoring and chance
    std::map<std::string, std::vector<KeptCommitment>> kept; // of askedLibrary, by period
    std::map<std::string, SeenDraw> seen;                    // its own past-draw lists
    int refusedCommitments = 0; // commitment records of refused replies (承诺无效)
    std::int64_t arrivedAtUtc = 0;
};

struct RecordRowView {
    const RecordEntry* entry = nullptr; // null for a period the record left out
    std::string period;
    Verdict verdict = Verdict::noCommitment;
    // The digits scored against: the client's own list where it holds the period, else the
    // record's (digitsFromRecord).
    std::string drawn;
    bool digitsFromRecord = false;
    ScoredPrediction scored;
};

struct RecordView {
    bool otherLibrary = false;       // the reply names another library: refused whole
    std::vector<RecordRowView> rows; // newest first, the left-out periods among them
    ChanceComparison comparison;     // verified and unrevealed draws only
    std::vector<int> cumulativeHits; // oldest first, one per compared draw
    std::array<int, verdictCount> verdictCounts{};
    int refusedCommitments = 0;
};

// `record` must outlive the view (rows point into it).
RecordView buildRecordView(const PredictionRecord& record, const ClientFacts& facts);

} // namespace velmora
