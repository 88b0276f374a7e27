#include "net/request.h"

#include "net/gbk_text.h"
#include "net/http_client.h"

#include <algorithm>

namespace velmora {

Text toRequestForm(std::string_view gbk) {
    Text form = base64Encode(gbkToUtf8(gbk));
    std::replace(form.begin(), form.end(), '+', '@');
    return form;
}

Text fromRequestForm(std::string_view requestForm) {
    Text base64(requestForm);
    std::replace(base64.begin(), base64.end(), '@', '+');
    return utf8ToGbk(textOf(base64Decode(base64)));
}

Bytes fetchUrlBytes(const Text& url, const std::atomic<bool>* cancelled, NetLogArea area) {
    HttpExchange exchange;
    exchange.cancelled = cancelled;
    exchange.logArea = area;
    return httpRequest(url, exchange);
}

Text decodeReply(std::string_view body) {
    return utf8ToGbk(textOf(body));
}

TextList splitText(std::string_view text, char separator) {
    TextList pieces;
    if (text.empty()) {
        return pieces;
    }
    std::size_t pieceStart = 0;
    std::size_t position = 0;
    while (position < text.size()) {
        const auto byte = static_cast<unsigned char>(text[position]);
        if (isGbkLeadByte(byte) && position + 1 < text.size()) {
            position += 2;
            continue;
        }
        if (text[position] == separator) {
            pieces.emplace_back(text.substr(pieceStart, position - pieceStart));
            pieceStart = position + 1;
        }
        ++position;
    }
    if (pieceStart < text.size()) {
        pieces.emplace_back(text.substr(pieceStart));
    }
    return pieces;
}

} // namespace velmora
