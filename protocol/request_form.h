#pragma once
// The request form: how member-typed texts travel in a request's query. The text in UTF-8,
// Base64 of it, then every "+" replaced by "@" (a "+" would read as a space in a query).
#include "protocol/encoding.h"

#include <optional>
#include <string_view>

namespace velmora {

// `text` is in `encoding`.
Text toRequestForm(std::string_view text, ByteEncoding encoding);
// The inverse as the client reads it: "@" back to "+", Base64 (lenient), the text up to its first
// zero byte, from UTF-8 into `encoding`.
Text fromRequestForm(std::string_view requestForm, ByteEncoding encoding);
// The inverse as the service reads it: the UTF-8 text; nothing when the value is not strict
// Base64 or not UTF-8 text without control characters.
std::optional<Text> decodeRequestForm(std::string_view value);

bool isValidUtf8(std::string_view text);

} // namespace velmora
