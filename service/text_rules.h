#pragma once
// What the service accepts as member-entered text. The client's edit boxes hold at most
// 6 GBK bytes of account and 5 of password, so the service keeps to the same limits; the
// reply separators may not appear in an account because the account travels inside replies.
#include <optional>
#include <string>
#include <string_view>

namespace velmora::service {

inline constexpr std::size_t maxAccountGbkBytes = 6;
inline constexpr std::size_t maxPasswordGbkBytes = 5;

// The length the text has in GBK; nothing when a character has no GBK form.
std::optional<std::size_t> gbkLength(std::string_view utf8);

// An empty result means the text is acceptable; otherwise the reason it is not.
std::string accountProblem(std::string_view utf8);
std::string passwordProblem(std::string_view utf8);

// UTF-8 to Base64 in the standard alphabet, as reply fields carry it.
std::string replyBase64(std::string_view utf8);

} // namespace velmora::service
