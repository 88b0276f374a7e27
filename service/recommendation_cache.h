#pragma once
// Answers computed from the draw history, kept per library and per state of the history
// (its generation), so repeated requests for the same library cost a lookup.
#include <cstdint>
#include <map>
#include <memory>
#include <shared_mutex>
#include <string>
#include <utility>

namespace velmora::service {

enum class CachedAnswer { pastDraws, recommendation };

class RecommendationCache {
public:
    std::shared_ptr<const std::string> find(CachedAnswer kind, int months,
                                            std::int64_t generation) const;
    // Answers of older generations are dropped when a newer one arrives.
    void store(CachedAnswer kind, int months, std::int64_t generation, std::string reply);

private:
    using Key = std::pair<CachedAnswer, int>;
    struct Entry {
        std::int64_t generation;
        std::shared_ptr<const std::string> reply;
    };
    mutable std::shared_mutex mutex_;
    std::map<Key, Entry> entries_;
};

} // namespace velmora::service
