/*
 * Builds entity tags from the record state, matches them against If-None-Match headers, and keeps
 * built pages for one record state only. find and store share that state and the page map under a
 * reader-writer lock. find answers only for the exact stored state. store moves the cache forward
 * to a newer state by emptying the map first, so pages of two states are never mixed.
 */
#include "service/web_cache.h"

#include <mutex>

namespace velmora::service {

std::string recordEntityTag(std::string_view edition, const RecordState& state) {
    std::string tag = "\"";
    // For edition "e1" with 120 draws and 3 commitments the tag is "e1-120-3", including the
    // double quotes an entity tag carries.
    tag.append(edition).append("-").append(std::to_string(state.draws));
    tag.append("-").append(std::to_string(state.commitments)).append("\"");
    return tag;
}

bool ifNoneMatchNames(std::string_view header, std::string_view tag) {
    const auto trimmed = [](std::string_view text) {
        while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
            text.remove_prefix(1);
        }
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
            text.remove_suffix(1);
        }
        return text;
    };
    while (!header.empty()) {
        const std::size_t comma = header.find(',');
        std::string_view candidate = trimmed(header.substr(0, comma));
        // When there is no comma, header becomes empty and the loop ends after this last
        // candidate.
        header = comma == std::string_view::npos ? std::string_view() : header.substr(comma + 1);
        if (candidate == "*") {
            return true;
        }
        // The weak prefix is dropped, so W/"e1-120-3" matches the strong tag "e1-120-3".
        if (candidate.substr(0, 2) == "W/") {
            candidate.remove_prefix(2);
        }
        if (candidate == tag) {
            return true;
        }
    }
    return false;
}

std::shared_ptr<const CachedPage> WebPageCache::find(const std::string& key,
                                                     const RecordState& state) const {
    std::shared_lock lock(mutex_);
    if (!(state == state_)) {
        return nullptr;
    }
    const auto found = pages_.find(key);
    return found == pages_.end() ? nullptr : found->second;
}

void WebPageCache::store(const std::string& key, const RecordState& state,
                         std::shared_ptr<const CachedPage> page) {
    std::unique_lock lock(mutex_);
    // A different state replaces the stored one only when neither counter is lower. With 5 draws
    // and 2 commitments stored, a page for 6 and 2 clears the map and becomes current, while one
    // for 4 and 3 is thrown away.
    if (!(state == state_)) {
        // A page of an older state (built while another request saw a newer one) is dropped.
        if (state.draws < state_.draws || state.commitments < state_.commitments) {
            return;
        }
        pages_.clear();
        state_ = state;
    }
    // Reaching the limit clears every page, even when key is already present.
    if (pages_.size() >= maxPages) {
        pages_.clear();
    }
    pages_[key] = std::move(page);
}

} // namespace velmora::service
