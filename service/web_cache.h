#pragma once
// Conditional requests and a small cache for the browser pages, both keyed by the state of the
// record (record_generation.h). Every page of one state carries the same entity tag, so a
// browser holding a page is answered 304 after a single small query, and a page already built
// for the current state is served from memory.
#include "service/http_message.h"
#include "service/record_generation.h"

#include <cstddef>
#include <map>
#include <memory>
#include <shared_mutex>
#include <string>
#include <string_view>

namespace velmora::service {

// The entity tag of every page at `state`; `edition` tells apart services that render pages
// differently (another stylesheet, another application code).
std::string recordEntityTag(std::string_view edition, const RecordState& state);

// Whether an If-None-Match header names `tag` (weak comparison, "*" matches any).
bool ifNoneMatchNames(std::string_view header, std::string_view tag);

struct CachedPage {
    int status = 200;
    std::string contentType;
    std::string body;
};

class WebPageCache {
public:
    std::shared_ptr<const CachedPage> find(const std::string& key, const RecordState& state) const;
    // Pages of older states are dropped as soon as a newer state is stored.
    void store(const std::string& key, const RecordState& state,
               std::shared_ptr<const CachedPage> page);

private:
    // Keys hold request values; the cache starts afresh rather than grow past this.
    static constexpr std::size_t maxPages = 256;
    mutable std::shared_mutex mutex_;
    RecordState state_;
    std::map<std::string, std::shared_ptr<const CachedPage>, std::less<>> pages_;
};

} // namespace velmora::service
