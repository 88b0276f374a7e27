#include "net/http_client.h"
#include "net/request.h"
#include "protocol/gbk_text.h"

#include <algorithm>

// Cookies as the client keeps them itself: only the name=value part of each Set-Cookie line,
// merged into the caller's cookie text with the newest value of each name first.
namespace velmora {
namespace {

constexpr std::string_view setCookieName = "Set-Cookie";
constexpr std::string_view setCookieMarker = "Set-Cookie:";
constexpr std::string_view itemSeparator = "; ";
constexpr std::string_view deletedSuffix = "=deleted";

Text trimSpaces(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(' ');
    return Text(text.substr(first, last - first + 1));
}

char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return lowerAscii(x) == lowerAscii(y);
           });
}

// Lines of a header block, split at CR LF.
std::vector<std::string_view> headerLines(std::string_view block) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start <= block.size()) {
        const std::size_t end = block.find("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back(block.substr(start));
            break;
        }
        lines.push_back(block.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

Text removeIgnoringCase(std::string_view text, std::string_view marker) {
    Text out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (equalsIgnoringCase(text.substr(i, marker.size()), marker)) {
            i += marker.size();
        } else {
            out += text[i++];
        }
    }
    return out;
}

// Half-width spaces and GBK full-width spaces (A1 A1), stepping over double-byte characters.
Text withoutSpaces(std::string_view text) {
    Text out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (isGbkLeadByte(byte) && i + 1 < text.size()) {
            if (!(byte == 0xA1 && static_cast<unsigned char>(text[i + 1]) == 0xA1)) {
                out.append(text.substr(i, 2));
            }
            i += 2;
            continue;
        }
        if (byte != ' ') {
            out += text[i];
        }
        ++i;
    }
    return out;
}

// A cookie ends at a line break: one that a response smuggled into a Set-Cookie line (a lone CR
// or LF, or a CR LF put together by taking out a marker between them) would otherwise travel in the
// Cookie line of the next request and start a header line of the server's choosing.
std::string_view untilLineBreak(std::string_view value) {
    return value.substr(0, value.find_first_of("\r\n"));
}

Text cookieName(std::string_view item) {
    return trimSpaces(item.substr(0, item.find('=')));
}

// Pieces between occurrences of `separator`; the empty text gives none, a trailing separator
// adds no empty piece.
std::vector<Text> splitAt(std::string_view text, std::string_view separator) {
    std::vector<Text> pieces;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            pieces.emplace_back(text.substr(start));
            break;
        }
        pieces.emplace_back(text.substr(start, end - start));
        start = end + separator.size();
    }
    return pieces;
}

Text joinWithSeparator(const std::vector<Text>& items) {
    Text out;
    for (const Text& item : items) {
        out += item;
        out += itemSeparator;
    }
    if (!out.empty()) {
        out.resize(out.size() - itemSeparator.size());
    }
    return out;
}

} // namespace

Text textBetween(std::string_view text, std::string_view startMarker, std::string_view endMarker) {
    const std::size_t start = text.find(startMarker);
    if (start == std::string_view::npos) {
        return {};
    }
    const std::size_t from = start + startMarker.size();
    const std::size_t end = text.find(endMarker, from);
    if (end == std::string_view::npos) {
        return {};
    }
    return Text(text.substr(from, end - from));
}

Text normaliseSetCookieCase(std::string_view block) {
    Text out(block);
    for (std::size_t i = 0; i + setCookieName.size() <= out.size(); ++i) {
        if (equalsIgnoringCase(std::string_view(out).substr(i, setCookieName.size()),
                               setCookieName)) {
            out.replace(i, setCookieName.size(), setCookieName);
            i += setCookieName.size() - 1;
        }
    }
    return out;
}

Text receivedCookiesFrom(std::string_view responseHeaders) {
    Text cookies;
    for (const std::string_view line : headerLines(responseHeaders)) {
        if (line.find(setCookieName) == std::string_view::npos) {
            continue;
        }
        const Text value = line.find(';') != std::string_view::npos
                               ? textBetween(line, setCookieMarker, ";")
                               : removeIgnoringCase(line, setCookieMarker);
        cookies += trimSpaces(untilLineBreak(value));
        cookies += itemSeparator;
    }
    if (!cookies.empty()) {
        cookies.resize(cookies.size() - itemSeparator.size());
    }
    return cookies;
}

Text mergeCookies(std::string_view cookies, std::string_view receivedCookies) {
    const TextList oldItems = splitText(withoutSpaces(cookies), ';');
    TextList items = splitText(withoutSpaces(receivedCookies), ';');
    std::vector<Text> newNames;
    newNames.reserve(items.size());
    for (const Text& item : items) {
        newNames.push_back(cookieName(item));
    }
    for (const Text& item : oldItems) {
        if (std::find(newNames.begin(), newNames.end(), cookieName(item)) == newNames.end()) {
            items.push_back(item);
        }
    }
    std::vector<Text> kept;
    for (const Text& item : items) {
        if (!std::string_view(item).ends_with(deletedSuffix)) {
            kept.push_back(item);
        }
    }
    std::vector<Text> unique;
    for (Text& item : splitAt(joinWithSeparator(kept), itemSeparator)) {
        if (std::find(unique.begin(), unique.end(), item) == unique.end()) {
            unique.push_back(std::move(item));
        }
    }
    return joinWithSeparator(unique);
}

} // namespace velmora
