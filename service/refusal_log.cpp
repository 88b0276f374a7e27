/*
 * Throttles the refused-connection log per address. refused() decides under the mutex whether this
 * refusal gets a line, then writes that line after the lock is released. The address map is pruned
 * by forgetOld only once it holds rememberedAddresses entries.
 */
#include "service/refusal_log.h"

#include "service/event_log.h"

namespace velmora::service {

namespace {
constexpr auto lineInterval = std::chrono::seconds(1);
// Addresses kept before the quiet ones are dropped; a dropped address's unlogged count is lost
// from the log (never from /metrics).
constexpr std::size_t rememberedAddresses = 4096;
} // namespace

void RefusalLog::refused(const char* reason, const std::string& address, Clock::time_point now) {
    std::uint64_t unlogged = 0;
    {
        const std::lock_guard lock(mutex_);
        if (addresses_.size() >= rememberedAddresses) {
            // Only addresses quiet for at least a second are dropped; if every one is recent, the
            // map grows past the limit.
            forgetOld(now);
        }
        const auto [found, first] = addresses_.try_emplace(address);
        Quiet& quiet = found->second;
        // A new address always gets a line; a known one within a second of its last line is only
        // counted.
        if (!first && now - quiet.lastLine < lineInterval) {
            ++quiet.unlogged;
            return;
        }
        unlogged = quiet.unlogged;
        // Starts a new window. For example, 5 refusals counted since the last line are reported as
        // 5 on this line, and the count restarts at 0.
        quiet = {now, 0};
    }
    // Written after the lock is released, so other refusals do not wait on the log write.
    logEvent("connection_refused", {{"reason", reason},
                                    {"address", address},
                                    {"refused_since_last_line", std::to_string(unlogged)}});
}

void RefusalLog::forgetOld(Clock::time_point now) {
    for (auto entry = addresses_.begin(); entry != addresses_.end();) {
        entry = now - entry->second.lastLine >= lineInterval ? addresses_.erase(entry) : ++entry;
    }
}

} // namespace velmora::service
