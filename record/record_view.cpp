/*
 * Turns a fetched record and the client's own facts into rows that are checked, scored and sorted,
 * plus the running totals the window plots. Each listed entry becomes a row through verifyEntry
 * and scorePrediction. Each committed period the record omits becomes an unrevealed row. All rows
 * are then sorted newest first and walked back oldest first, counting every verdict and building
 * cumulative hits from the verified and unrevealed rows only, which also feed compareWithChance.
 */
#include "record/record_view.h"

#include "record/game_record_score.h"

#include <algorithm>
#include <set>

namespace velmora {

namespace {
// Shared empty list handed to verifyEntry when no commitment was kept for a period, so the
// reference it gets always points at a live object.
const std::vector<KeptCommitment> noCommitments;

// Returns a copy of the mapped value for `key`, or nullopt when the map lacks it.
template <typename Map>
auto valueOr(const Map& map, const std::string& key) -> std::optional<typename Map::mapped_type> {
    const auto found = map.find(key);
    if (found == map.end()) {
        return std::nullopt;
    }
    return found->second;
}

RecordRowView entryRow(const RecordEntry& entry, int library, const ClientFacts& facts) {
    const std::optional<SeenDraw> seen = valueOr(facts.seen, entry.period);
    const auto kept = facts.kept.find(entry.period);
    RecordRowView row;
    row.entry = &entry;
    row.period = entry.period;
    row.verdict = verifyEntry(entry, library, kept != facts.kept.end() ? kept->second : noCommitments,
                              seen, facts.arrivedAtUtc, facts.game);
    // The client's own sighting wins over the record's digits; the flag lets the window mark rows
    // whose digits only the record gives.
    row.drawn = seen ? seen->digits : entry.digits;
    row.digitsFromRecord = !seen;
    row.scored = scorePrediction(facts.game, entry.text, row.drawn);
    return row;
}

// Committed periods the record leaves out although they were drawn: inside the span of periods
// it covers, or seen drawn by the client itself.
std::vector<std::string> unrevealedPeriods(const PredictionRecord& record,
                                           const ClientFacts& facts) {
    // Ordered set, so begin and rbegin give the lowest and highest listed period as text.
    std::set<std::string> listed;
    for (const RecordEntry& entry : record.entries) {
        listed.insert(entry.period);
    }
    std::vector<std::string> periods;
    for (const auto& [period, kept] : facts.kept) {
        // An empty record has no span, so only periods the client saw drawn can count then.
        // Example: entries 20101 and 20110 put a kept 20105 in the span; a kept 20120 counts only
        // if it was seen drawn.
        const bool inSpan = !listed.empty() && period >= *listed.begin() &&
                            period <= *listed.rbegin();
        if (!listed.count(period) && (inSpan || facts.seen.count(period))) {
            periods.push_back(period);
        }
    }
    return periods;
}
} // namespace

RecordView buildRecordView(const PredictionRecord& record, const ClientFacts& facts) {
    RecordView view;
    view.refusedCommitments = facts.refusedCommitments;
    // A record for another library is refused whole: no rows, counts or comparison, only the
    // refused-commitment count.
    if (record.library != facts.askedLibrary) {
        view.otherLibrary = true;
        return view;
    }
    for (const RecordEntry& entry : record.entries) {
        view.rows.push_back(entryRow(entry, record.library, facts));
    }
    for (const std::string& period : unrevealedPeriods(record, facts)) {
        RecordRowView row;
        row.period = period;
        row.verdict = Verdict::unrevealed;
        if (const auto seen = valueOr(facts.seen, period)) {
            row.drawn = seen->digits;
        }
        // Left-out rows have no prediction; a blank selection of recordPositions spaces keeps the
        // selected column the width of a real one.
        row.scored.selected.assign(recordPositions, ' ');
        view.rows.push_back(std::move(row));
    }
    // Newest first; periods YYNNN order as text.
    std::stable_sort(view.rows.begin(), view.rows.end(),
                     [](const RecordRowView& a, const RecordRowView& b) { return a.period > b.period; });
    std::vector<std::optional<ScoredPrediction>> compared; // oldest first
    // Walks the newest-first rows backwards so compared and cumulativeHits run oldest first; every
    // verdict is counted, but only verified and unrevealed rows are compared.
    for (auto row = view.rows.rbegin(); row != view.rows.rend(); ++row) {
        ++view.verdictCounts[static_cast<std::size_t>(row->verdict)];
        if (row->verdict == Verdict::verified) {
            compared.emplace_back(row->scored);
        } else if (row->verdict == Verdict::unrevealed) {
            compared.emplace_back(std::nullopt);
        } else {
            continue;
        }
        const int before = view.cumulativeHits.empty() ? 0 : view.cumulativeHits.back();
        // An unrevealed period adds no hits, so it counts as a miss. Example: verified 2,
        // unrevealed, verified 1 gives 2, 2, 3.
        view.cumulativeHits.push_back(before + (compared.back() ? compared.back()->selectedHits : 0));
    }
    view.comparison = compareWithChance(compared, facts.game);
    return view;
}

} // namespace velmora
