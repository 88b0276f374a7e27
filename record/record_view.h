#pragma once
// What the record window shows: each entry verified and scored, and the whole against chance.
#include "record/record_reply.h"
#include "record/record_score.h"
#include "record/record_verification.h"

#include <map>
#include <string>
#include <vector>

namespace velmora {

struct RecordRowView {
    const RecordEntry* entry = nullptr;
    Verdict verdict = Verdict::noCommitment;
    ScoredPrediction scored;
};

struct RecordView {
    std::vector<RecordRowView> rows; // as sent: newest first
    ChanceComparison comparison;
    std::vector<int> cumulativeHits; // oldest first: selected-digit hits after each draw
    std::array<int, 4> verdictCounts{};
};

// `record` must outlive the view (rows point into it).
RecordView buildRecordView(const PredictionRecord& record,
                           const std::map<std::string, std::vector<KeptCommitment>>& kept);

} // namespace velmora
