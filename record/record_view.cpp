#include "record/record_view.h"

namespace velmora {

RecordView buildRecordView(const PredictionRecord& record,
                           const std::map<std::string, std::vector<KeptCommitment>>& kept) {
    static const std::vector<KeptCommitment> none;
    RecordView view;
    view.rows.reserve(record.entries.size());
    std::vector<ScoredPrediction> scored;
    scored.reserve(record.entries.size());
    for (const RecordEntry& entry : record.entries) {
        const auto found = kept.find(entry.period);
        RecordRowView row{
            &entry, verifyEntry(entry, record.library, found != kept.end() ? found->second : none),
            scorePrediction(entry.text, entry.digits)};
        ++view.verdictCounts[static_cast<std::size_t>(row.verdict)];
        scored.push_back(row.scored);
        view.rows.push_back(std::move(row));
    }
    view.comparison = compareWithChance(scored);
    int total = 0;
    for (auto row = view.rows.rbegin(); row != view.rows.rend(); ++row) {
        total += row->scored.selectedHits;
        view.cumulativeHits.push_back(total);
    }
    return view;
}

} // namespace velmora
