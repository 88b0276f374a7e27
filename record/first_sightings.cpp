#include "record/first_sightings.h"

#include "protocol/commitment.h"
#include "protocol/record_score.h"

namespace velmora {

std::vector<std::pair<std::string, std::string>> wholeDraws(const std::vector<std::string>& periods,
                                                            const std::vector<std::string>& digits) {
    std::vector<std::pair<std::string, std::string>> draws;
    for (std::size_t i = 0; i < periods.size() && i < digits.size(); ++i) {
        if (isPeriodText(periods[i]) && digits[i].size() == recordPositions) {
            draws.emplace_back(periods[i], digits[i]);
        }
    }
    return draws;
}

bool noteFirstSightings(CommitmentStore& store, const std::vector<std::string>& periods,
                        const std::vector<std::string>& digits, std::int64_t seenAtUtc) {
    return store.noteDrawn(wholeDraws(periods, digits), seenAtUtc);
}

bool noteFirstSightingsIn(const std::string& path, const std::vector<std::string>& periods,
                          const std::vector<std::string>& digits, std::int64_t seenAtUtc) {
    const auto draws = wholeDraws(periods, digits);
    if (draws.empty()) {
        return true;
    }
    const auto store = CommitmentStore::open(path);
    return store && store->noteDrawn(draws, seenAtUtc);
}

} // namespace velmora
