/*
 * Reads the query of a version-2 request by hand. It splits the text after '?' on '&' and '=', and
 * accepts only library, plus count when takesCount is set; any other name, or a name seen twice,
 * is refused. Each value is then checked as a bounded decimal. Every failure becomes a 400
 * V2Refusal with a code and a sentence a member can read. On success a V2Query is returned, whose
 * count stays 0 when the request takes none.
 */
#include "service/v2_request.h"

#include "protocol/game.h"

#include <charconv>
#include <vector>

namespace velmora::service {

namespace {
// Decimal from `low` to `high` without sign or leading zeros.
std::optional<int> boundedNumber(std::string_view text, int low, int high) {
    // At most four digits, so from_chars cannot overflow an int. The leading-zero test refuses
    // both "0" and "012".
    if (text.empty() || text.size() > 4 || text[0] == '0') {
        return std::nullopt;
    }
    int number = 0;
    // "-5" parses but falls below low; "12a" leaves end short of the text's end, so it is refused.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size() || number < low ||
        number > high) {
        return std::nullopt;
    }
    return number;
}

V2Refusal badRequest(std::string code, std::string message) {
    return {400, std::move(code), std::move(message)};
}
} // namespace

std::variant<V2Query, V2Refusal> readV2Query(std::string_view target, bool takesCount) {
    const auto question = target.find('?');
    std::string_view rest =
        question == std::string_view::npos ? std::string_view() : target.substr(question + 1);
    std::optional<std::string_view> library;
    std::optional<std::string_view> count;
    while (!rest.empty()) {
        const auto amp = rest.find('&');
        const std::string_view pair = rest.substr(0, amp);
        rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
        // Empty pairs from "&&" or a trailing '&' are skipped.
        if (pair.empty()) {
            continue;
        }
        const auto equals = pair.find('=');
        const std::string_view name = pair.substr(0, equals);
        // A name without '=' gets an empty value, which boundedNumber later refuses.
        const std::string_view value =
            equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1);
        std::optional<std::string_view>* slot = nullptr;
        if (name == "library") {
            slot = &library;
        } else if (name == "count" && takesCount) {
            slot = &count;
        } else {
            return badRequest("unknown_parameter", "请求带有不认识的参数。");
        }
        if (slot->has_value()) {
            return badRequest("repeated_parameter", "请求的同一个参数出现了不止一次。");
        }
        *slot = value;
    }
    V2Query query;
    // A missing library is refused exactly like a malformed one.
    const auto months =
        library ? boundedNumber(*library, protocol::minLibrary, protocol::maxLibrary)
                : std::nullopt;
    if (!months) {
        return badRequest("bad_library", "号库参数不正确，请选择1到36月号库。");
    }
    query.library = *months;
    if (takesCount) {
        const auto entries =
            count ? boundedNumber(*count, 1, v2MaxRecordCount) : std::optional(v2DefaultRecordCount);
        if (!entries) {
            return badRequest("bad_count", "期数参数不正确，请选择1到1000期。");
        }
        query.count = *entries;
    }
    return query;
}

} // namespace velmora::service
