#pragma once
// How every service request is sent and every reply decoded.
#include "net/exchange_log.h"
#include "protocol/encoding.h"
#include "protocol/request_form.h"
#include "protocol/text_split.h"

#include <atomic>
#include <string_view>

namespace velmora {

// The client's texts are GBK: the request form of one of them, and the text a form stands for.
inline Text toRequestForm(std::string_view gbk) {
    return toRequestForm(gbk, ByteEncoding::gbk);
}
inline Text fromRequestForm(std::string_view requestForm) {
    return fromRequestForm(requestForm, ByteEncoding::gbk);
}
// A plain HTTP GET of the URL; the body bytes, empty when nothing could be read. When
// `cancelled` is given and set (from any thread), the request gives up within about a second.
// The exchange is logged under `area`.
Bytes fetchUrlBytes(const Text& url, const std::atomic<bool>* cancelled = nullptr,
                    NetLogArea area = NetLogArea::net);
// The body taken as text (up to its first zero byte) and converted from UTF-8 to GBK.
Text decodeReply(std::string_view body);

} // namespace velmora
