#pragma once
// The status words that open a member request's reply ("status*message"): the login, the
// password change and the withdrawal answer with one of them. Both sides name them only here.
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

enum class ReplyStatus {
    ok,       // "ok": logged in
    accepted, // "cg": the change or withdrawal went through
    refused,  // "cw": the member was not recognised
    failed,   // "sb": the change or withdrawal was turned down
};

// The word as it travels, ASCII.
std::string_view statusWord(ReplyStatus status);
// The status a word stands for; nothing for any other text.
std::optional<ReplyStatus> readStatusWord(std::string_view word);

// A reply that carries a status word, and the message after it (the service's stored texts are
// UTF-8; the client reads the message in GBK).
struct StatusReply {
    ReplyStatus status = ReplyStatus::failed;
    std::string message;

    // "word*message", exactly as it travels.
    std::string text() const;
};

} // namespace velmora
