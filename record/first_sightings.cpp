/*
 * Picks the whole draws out of a past-draw list's parallel period and digit columns and notes them
 * as first sightings in a CommitmentStore. For the original game a draw is a period text with
 * exactly recordPositions digits. For the current game the comma-separated numbers are checked
 * against that game's ranges and joined with no separator. The path forms open the store only when
 * there is something to note and drop it after that single note.
 */
#include "record/first_sightings.h"

#include "protocol/commitment.h"
#include "protocol/record_score.h"

#include <algorithm>
#include <optional>

namespace velmora {

namespace {
// "3,4,1,6,9,7,12" read as seven numbers in the current game's ranges, written run together.
std::optional<std::string> runTogether(const std::string& listed) {
    std::string joined;
    int position = 0;
    std::size_t start = 0;
    // The loop runs while start <= size so the field after the last comma is read too. For "3,4"
    // it reads "3" (0 to 1), then "4" (2 to the end), then stops at start 4. A trailing comma or
    // an empty string yields an empty field, which is refused.
    while (start <= listed.size()) {
        const std::size_t end = std::min(listed.find(',', start), listed.size());
        const std::string number = listed.substr(start, end - start);
        // Only one or two decimal digits with no leading zero pass, so "07" or "123" are refused
        // before std::stoi is reached, and stoi never sees anything it cannot read.
        const bool wellFormed = !number.empty() && number.size() <= 2 &&
                                number.find_first_not_of("0123456789") == std::string::npos &&
                                (number.size() == 1 || number[0] != '0');
        // More than gamePositions fields fail here; fewer fail the count check after the loop.
        if (!wellFormed || position >= protocol::gamePositions ||
            !protocol::inRange(protocol::Game::current, position, std::stoi(number))) {
            return std::nullopt;
        }
        joined += number;
        ++position;
        start = end + 1;
    }
    if (position != protocol::gamePositions) {
        return std::nullopt;
    }
    return joined;
}
} // namespace

std::vector<std::pair<std::string, std::string>> wholeDraws(const std::vector<std::string>& periods,
                                                            const std::vector<std::string>& digits) {
    std::vector<std::pair<std::string, std::string>> draws;
    // The shorter column bounds the walk, so an unmatched tail of either list is ignored; rows
    // that fail the checks are skipped silently.
    for (std::size_t i = 0; i < periods.size() && i < digits.size(); ++i) {
        if (isPeriodText(periods[i]) && digits[i].size() == recordPositions) {
            draws.emplace_back(periods[i], digits[i]);
        }
    }
    return draws;
}

std::vector<std::pair<std::string, std::string>> wholeDraws(protocol::Game game,
                                                            const std::vector<std::string>& periods,
                                                            const std::vector<std::string>& digits) {
    if (game == protocol::Game::original) {
        return wholeDraws(periods, digits);
    }
    std::vector<std::pair<std::string, std::string>> draws;
    for (std::size_t i = 0; i < periods.size() && i < digits.size(); ++i) {
        // This game's periods are checked with protocol::isPeriod, not the isPeriodText the
        // original game uses.
        if (!protocol::isPeriod(periods[i])) {
            continue;
        }
        if (auto joined = runTogether(digits[i])) {
            draws.emplace_back(periods[i], std::move(*joined));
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
    // With no whole draws this returns true without opening the file, so such a list neither
    // creates nor touches the store.
    if (draws.empty()) {
        return true;
    }
    const auto store = CommitmentStore::open(path);
    // A store that cannot be opened counts as a failed note.
    return store && store->noteDrawn(draws, seenAtUtc);
}

bool noteFirstSightings(CommitmentStore& store, protocol::Game game,
                        const std::vector<std::string>& periods,
                        const std::vector<std::string>& digits, std::int64_t seenAtUtc) {
    return store.noteDrawn(game, wholeDraws(game, periods, digits), seenAtUtc);
}

bool noteFirstSightingsIn(const std::string& path, protocol::Game game,
                          const std::vector<std::string>& periods,
                          const std::vector<std::string>& digits, std::int64_t seenAtUtc) {
    const auto draws = wholeDraws(game, periods, digits);
    if (draws.empty()) {
        return true;
    }
    const auto store = CommitmentStore::open(path);
    return store && store->noteDrawn(game, draws, seenAtUtc);
}

} // namespace velmora
