/*
 * Reads a version-2 recommendation reply and, when it belongs to the expected game, stores its
 * commitment with the canonical text rebuilt from its advice. gameCommitmentCount uses the same
 * read to tell whether a reply carries a commitment.
 */
#include "record/game_commitments.h"

#include "protocol/recommendation_text.h"
#include "protocol/v2_messages.h"

namespace velmora {

namespace {
std::optional<protocol::RecommendationReply> recommendationOf(std::string_view replyBody,
                                                              protocol::Game game) {
    auto read = protocol::readRecommendationReply(replyBody);
    if (!read || read.value->game != game) {
        return std::nullopt;
    }
    return std::move(*read.value);
}
} // namespace

bool keepGameCommitment(CommitmentStore& store, std::string_view replyBody, protocol::Game game,
                        int library, std::int64_t receivedAtUtc) {
    const auto reply = recommendationOf(replyBody, game);
    // A reply that does not read, or that belongs to another game, is not a write failure, so it
    // reports true and keeps nothing.
    if (!reply) {
        return true;
    }
    return store.keep(game, reply->period, library, reply->commitment, receivedAtUtc,
                      protocol::canonicalRecommendationText(game, reply->advice));
}

int gameCommitmentCount(std::string_view replyBody, protocol::Game game) {
    return recommendationOf(replyBody, game) ? 1 : 0;
}

} // namespace velmora
