/*
 * Scores one revealed prediction against its stored draw, returning display strings for each
 * position, a '1'/'0' hit string and a hit count. scoreEntry picks the reader by game. The
 * original game is read with readRecommendationReply and its hits come from scorePrediction. The
 * current game is read with the canonical text reader and compared against storedNumbers position
 * by position.
 */
#include "service/record_scoring.h"

#include "protocol/recommendation_text.h"
#include "protocol/record_score.h"
#include "service/draw_numbers.h"
#include "service/recommendation.h"

namespace velmora::service {

namespace {
using protocol::Game;

EntryScore scoreOriginal(std::string_view text, std::string_view storedDigits) {
    EntryScore score;
    const PredictionCells cells = readRecommendationReply(std::string(text));
    for (const auto& position : cells.cells) {
        // Only the first character of each position's first cell is shown; an empty cell shows
        // "-".
        score.selected.push_back(position[0].empty() ? "-" : position[0].substr(0, 1));
    }
    for (const char digit : storedDigits) {
        // Each stored character becomes its own one-character string, shown as stored.
        score.drawn.emplace_back(1, digit);
    }
    // Hits and their count come from scorePrediction, not from comparing the strings built above.
    const ScoredPrediction scored = scorePrediction(text, storedDigits);
    score.selectedHits = scored.selectedHits;
    for (const bool hit : scored.hits) {
        score.hitPositions += hit ? '1' : '0';
    }
    return score;
}

EntryScore scoreCurrent(std::string_view text, std::string_view storedDigits) {
    EntryScore score;
    const auto drawn = storedNumbers(Game::current, storedDigits);
    const auto advice = protocol::readCanonicalRecommendationText(Game::current, text);
    for (std::size_t position = 0; position < protocol::gamePositions; ++position) {
        // Unreadable text gives -1 for every position, so each position shows "-" and none can
        // count as a hit.
        const int selected = advice ? advice->positions[position].selected : -1;
        score.selected.push_back(selected < 0 ? "-" : std::to_string(selected));
        score.drawn.push_back(drawn ? std::to_string((*drawn)[position])
                              : position < storedDigits.size()
                                  ? std::string(1, storedDigits[position])
                                  : "-");
        // The short-circuit means *drawn is read only when both the advice and the draw were read.
        const bool hit = advice && drawn && selected == (*drawn)[position];
        score.hitPositions += hit ? '1' : '0';
        score.selectedHits += hit ? 1 : 0;
    }
    return score;
}
} // namespace

EntryScore scoreEntry(Game game, std::string_view text, std::string_view storedDigits) {
    return game == Game::original ? scoreOriginal(text, storedDigits)
                                  : scoreCurrent(text, storedDigits);
}

} // namespace velmora::service
