#pragma once
// Answers computed from the draw history, kept per library and per state of the history
// (its generation), so repeated requests for the same library cost a lookup.
#include "protocol/game.h"

#include <cstdint>
#include <map>
#include <memory>
#include <shared_mutex>
#include <string>
#include <tuple>
#include <utility>

namespace velmora::service {

enum class CachedAnswer { pastDraws, recommendation, v2Games, v2Draws, v2Recommendation };

class RecommendationCache {
public:
    using Game = protocol::Game;
    std::shared_ptr<const std::string> find(CachedAnswer kind, int months,
                                            std::int64_t generation,
                                            Game game = Game::original) const;
    // Answers of older generations are dropped when a newer one arrives.
    void store(CachedAnswer kind, int months, std::int64_t generation, std::string reply,
               Game game = Game::original);

private:
    using Key = std::tuple<CachedAnswer, Game, int>;
    struct Entry {
        std::int64_t generation;
        std::shared_ptr<const std::string> reply;
    };
    mutable std::shared_mutex mutex_;
    std::map<Key, Entry> entries_;
};

} // namespace velmora::service
