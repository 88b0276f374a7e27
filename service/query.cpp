/*
 * Splits a request target's query into decoded name-value pairs, keeping the client address beside
 * them. parse cuts the text after "?" and before "#", splits it on "&" and each piece at its first
 * "=", and percent-decodes both halves; value returns the first pair with a matching name.
 */
#include "service/query.h"

#include "protocol/text_number.h"

namespace velmora::service {

namespace {
// "%" counts only with two hex digits after it: "%41" gives "A", while "%zz" and a trailing "%4"
// stay as written.
std::string percentDecoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = hexDigitValue(text[i + 1]);
            const int low = hexDigitValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}
} // namespace

Query Query::parse(std::string_view target, std::string clientAddress) {
    Query query;
    query.clientAddress_ = std::move(clientAddress);
    const auto mark = target.find('?');
    // A target without "?" gives no pairs, so every value lookup is empty.
    if (mark == std::string_view::npos) {
        return query;
    }
    std::string_view rest = target.substr(mark + 1);
    const auto fragment = rest.find('#');
    rest = rest.substr(0, fragment);
    while (!rest.empty()) {
        const auto end = rest.find('&');
        const std::string_view piece = rest.substr(0, end);
        const auto equals = piece.find('=');
        const std::string_view name = piece.substr(0, equals);
        // A piece with no "=" gets an empty value: "?a=x=y&b" gives a = "x=y" and b = "".
        const std::string_view value =
            equals == std::string_view::npos ? std::string_view() : piece.substr(equals + 1);
        // Pieces with an empty name, such as "=v" or the empty piece in "&&", are dropped.
        if (!name.empty()) {
            query.pairs_.emplace_back(percentDecoded(name), percentDecoded(value));
        }
        if (end == std::string_view::npos) {
            break;
        }
        rest = rest.substr(end + 1);
    }
    return query;
}

std::optional<std::string> Query::value(std::string_view name) const {
    for (const auto& [key, value] : pairs_) {
        if (key == name) {
            return value;
        }
    }
    return std::nullopt;
}

} // namespace velmora::service
