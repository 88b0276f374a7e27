/*
 * Caches answers by kind, game and library months, each tagged with the generation of the draw
 * history it was computed from. find returns an answer only when its generation matches the
 * caller's exactly; store replaces an entry only with one of the same or a newer generation.
 * Readers share the lock and writers take it alone, and answers are handed out as shared pointers,
 * so a replaced answer stays valid for whoever still holds it.
 */
#include "service/recommendation_cache.h"

#include <mutex>

namespace velmora::service {

std::shared_ptr<const std::string> RecommendationCache::find(CachedAnswer kind, int months,
                                                             std::int64_t generation,
                                                             Game game) const {
    const std::shared_lock lock(mutex_);
    const auto entry = entries_.find({kind, game, months});
    // Any mismatch misses, older or newer, so the caller recomputes against the generation it
    // read.
    if (entry == entries_.end() || entry->second.generation != generation) {
        return nullptr;
    }
    return entry->second.reply;
}

void RecommendationCache::store(CachedAnswer kind, int months, std::int64_t generation,
                                std::string reply, Game game) {
    // The string is wrapped before taking the lock, keeping the allocation out of the exclusive
    // section.
    auto shared = std::make_shared<const std::string>(std::move(reply));
    const std::unique_lock lock(mutex_);
    auto& entry = entries_[{kind, game, months}];
    // A late store of an older generation loses to a newer one; an equal generation overwrites. A
    // new entry has no reply yet, so it always takes the first store.
    if (!entry.reply || entry.generation <= generation) {
        entry = Entry{generation, std::move(shared)};
    }
}

} // namespace velmora::service
