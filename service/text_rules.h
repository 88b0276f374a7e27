#pragma once
// What the service accepts as member-entered text. The client's edit boxes hold at most
// 6 GBK bytes of account and 5 of password, so the service keeps to the same limits; the
// reply separators may not appear in an account because the account travels inside replies.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::service {

inline constexpr std::size_t maxAccountGbkBytes = 6;
inline constexpr std::size_t maxPasswordGbkBytes = 5;

bool isValidUtf8(std::string_view text);
// The length the text has in GBK; nothing when a character has no GBK form.
std::optional<std::size_t> gbkLength(std::string_view utf8);

// An empty result means the text is acceptable; otherwise the reason it is not.
std::string accountProblem(std::string_view utf8);
std::string passwordProblem(std::string_view utf8);

// A value of the query in request form ("@" for "+", Base64 of UTF-8) back to UTF-8; nothing
// when it is not strict Base64 or not UTF-8 text without control characters.
std::optional<std::string> decodeRequestForm(std::string_view value);
// UTF-8 to Base64 in the standard alphabet, as reply fields carry it.
std::string replyBase64(std::string_view utf8);

// The pieces between the separator bytes, empty ones included; a text without the separator is
// one piece. Byte-wise, which is right for UTF-8 and ASCII (not for GBK: see splitText).
std::vector<std::string_view> splitBytes(std::string_view text, char separator);

} // namespace velmora::service
