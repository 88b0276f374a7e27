/*
 * Builds prediction texts and stores or reads the predictions served for coming periods.
 * predictionText turns a library's draws into the original protocol's recommendation reply for the
 * original game, or into the canonical text for any other game, and predictFrom feeds it the
 * library ending with a given draw. storePrediction keeps the first text stored for a game, period
 * and library. predictionFor and recentPredictions read only the original game's rows, choosing
 * for each period the smallest library.
 */
#include "service/predictions.h"

#include "protocol/recommendation_text.h"
#include "service/draw_numbers.h"
#include "service/game_recommendation.h"
#include "service/recommendation.h"

namespace velmora::service {

std::string predictionText(Game game, const std::vector<Draw>& libraryNewestFirst) {
    if (game == Game::original) {
        // The original game ranks the raw stored digit strings; recommend drops any shorter than
        // seven characters.
        std::vector<std::string> digits;
        digits.reserve(libraryNewestFirst.size());
        for (const Draw& draw : libraryNewestFirst) {
            digits.push_back(draw.digits);
        }
        return recommendationReply(recommend(digits));
    }
    std::vector<protocol::Numbers> numbers;
    numbers.reserve(libraryNewestFirst.size());
    for (const Draw& draw : libraryNewestFirst) {
        // Draws whose numbers cannot be read are skipped, so the library may shrink without an
        // error.
        if (const auto read = drawNumbers(draw)) {
            numbers.push_back(*read);
        }
    }
    return protocol::canonicalRecommendationText(game, recommendGame(game, numbers));
}

std::string predictFrom(Connection& connection, const Draw& newest, int months) {
    return predictionText(newest.game, libraryEndingWith(connection, newest, months));
}

void storePrediction(Connection& connection, const std::string& targetPeriod, int months,
                     const std::string& basedOnPeriod, const std::string& reply, Game game) {
    // ON CONFLICT DO NOTHING keeps the first prediction; a later call with another reply changes
    // nothing and reports nothing.
    auto insert = connection.prepare("INSERT INTO predictions (target_period, months, "
                                     "based_on_period, reply, game) VALUES (?1, ?2, ?3, ?4, ?5) "
                                     "ON CONFLICT DO NOTHING");
    insert.bind(1, targetPeriod)
        .bind(2, months)
        .bind(3, basedOnPeriod)
        .bind(4, reply)
        .bind(5, protocol::gameName(game))
        .run();
}

std::optional<StoredPrediction> predictionFor(Connection& connection, const std::string& period) {
    // ORDER BY months LIMIT 1 picks the smallest library when one period has several.
    auto query = connection.prepare("SELECT target_period, months, based_on_period, reply FROM "
                                    "predictions WHERE game = 'original' AND target_period = ?1 "
                                    "ORDER BY months LIMIT 1");
    query.bind(1, period);
    if (!query.step()) {
        return std::nullopt;
    }
    return StoredPrediction{query.text(0), static_cast<int>(query.integer(1)), query.text(2),
                            query.text(3)};
}

std::vector<StoredPrediction> recentPredictions(Connection& connection, int count) {
    // The MIN(months) subquery leaves one row per period; ordering is by the draw date of the
    // based-on period, newest first, then target period, descending.
    auto query = connection.prepare(
        "SELECT p.target_period, p.months, p.based_on_period, p.reply FROM predictions p "
        "WHERE p.game = 'original' AND p.months = (SELECT MIN(months) FROM predictions q WHERE "
        "q.game = p.game AND q.target_period = p.target_period) ORDER BY (SELECT draw_date FROM "
        "draws d WHERE d.game = p.game AND d.period = p.based_on_period) DESC, "
        "p.target_period DESC LIMIT ?1");
    query.bind(1, count);
    std::vector<StoredPrediction> predictions;
    while (query.step()) {
        predictions.push_back(
            {query.text(0), static_cast<int>(query.integer(1)), query.text(2), query.text(3)});
    }
    return predictions;
}

} // namespace velmora::service
