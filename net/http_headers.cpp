/*
 * Builds the header block a request sends and picks its user agent. completeHeaderBlock keeps the
 * caller's lines first and appends each missing default after them, then a Cookie line when
 * cookies are given. requestAgent reads the caller's lines on its own, matching the agent line in
 * any letter case.
 */
#include "net/http_client.h"

#include <algorithm>

// The request header block every request carries. Each "does the block hold it" test is a plain,
// case-sensitive substring search, so a caller's line is never duplicated by a default one.
namespace velmora {
namespace {

constexpr std::string_view lineBreak = "\r\n";
constexpr std::string_view userAgentMarker = "user-agent:";

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

Text lowerAscii(std::string_view text) {
    Text lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return lower;
}

std::string_view trimSpaces(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

} // namespace

Text completeHeaderBlock(std::string_view callerHeaders, std::string_view url,
                         std::string_view cookies) {
    Text block(callerHeaders);
    if (block.empty()) {
        // With no caller lines the block starts at Accept, so it never begins with a bare CR LF.
        block = "Accept: */*";
    } else if (!contains(block, "Accept:")) {
        block += "\r\nAccept: */*";
    }
    if (!contains(block, "Referer:")) {
        block += "\r\nReferer: ";
        block += url;
    }
    if (!contains(block, "Accept-Language:")) {
        block += "\r\nAccept-Language: zh-cn";
    }
    if (!contains(block, "Content-Type:")) {
        block += "\r\nContent-Type: application/x-www-form-urlencoded";
    }
    if (!cookies.empty()) {
        block += "\r\nCookie: ";
        block += cookies;
    }
    return block;
}

Text requestAgent(std::string_view callerHeaders) {
    // Lowering keeps byte positions, so the index found in the lowered copy is valid in
    // callerHeaders; only the first agent line counts.
    const std::size_t marker = lowerAscii(callerHeaders).find(userAgentMarker);
    if (marker == Text::npos) {
        return defaultUserAgent;
    }
    const std::string_view rest = callerHeaders.substr(marker + userAgentMarker.size());
    // The value ends at the line's CR LF or at the end of the text, and only spaces are trimmed:
    // "User-Agent:  Foo \r\nX: y" gives "Foo".
    return Text(trimSpaces(rest.substr(0, std::min(rest.find(lineBreak), rest.size()))));
}

} // namespace velmora
