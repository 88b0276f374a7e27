#pragma once
// How every service request is sent and every reply decoded.
#include "net/encoding.h"
#include "net/exchange_log.h"

#include <atomic>
#include <string_view>
#include <vector>

namespace velmora {

using TextList = std::vector<Text>;

// UTF-8, Base64, then every "+" replaced by "@".
Text toRequestForm(std::string_view gbk);
// The inverse, used by the service: "@" back to "+", Base64, UTF-8 to GBK.
Text fromRequestForm(std::string_view requestForm);
// A plain HTTP GET of the URL; the body bytes, empty when nothing could be read. When
// `cancelled` is given and set (from any thread), the request gives up within about a second.
// The exchange is logged under `area`.
Bytes fetchUrlBytes(const Text& url, const std::atomic<bool>* cancelled = nullptr,
                    NetLogArea area = NetLogArea::net);
// The body taken as text (up to its first zero byte) and converted from UTF-8 to GBK.
Text decodeReply(std::string_view body);
// Split at a one-byte separator, stepping over double-byte GBK characters.
TextList splitText(std::string_view text, char separator);

} // namespace velmora
