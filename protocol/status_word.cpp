/*
 * Maps ReplyStatus to its wire word and back through one table, so both directions use the same
 * spelling. StatusReply::text joins the word and the message with "*".
 */
#include "protocol/status_word.h"

#include <array>
#include <utility>

namespace velmora {
namespace {
constexpr std::array<std::pair<ReplyStatus, std::string_view>, 4> statusWords{{
    {ReplyStatus::ok, "ok"},
    {ReplyStatus::accepted, "cg"},
    {ReplyStatus::refused, "cw"},
    {ReplyStatus::failed, "sb"},
}};
} // namespace

std::string_view statusWord(ReplyStatus status) {
    for (const auto& [value, word] : statusWords) {
        if (value == status) {
            return word;
        }
    }
    // Empty for any value not in the table.
    return {};
}

std::optional<ReplyStatus> readStatusWord(std::string_view word) {
    for (const auto& [value, spelled] : statusWords) {
        if (spelled == word) {
            return value;
        }
    }
    return std::nullopt;
}

std::string StatusReply::text() const {
    std::string reply(statusWord(status));
    reply += '*';
    // The message is appended unchanged; a "*" inside it is not escaped.
    reply += message;
    return reply;
}

} // namespace velmora
