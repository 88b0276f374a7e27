/*
 * Picks GBK or UTF-8 for a fetched page by looking for a charset name in three places in turn.
 * First comes the last Content-Type line of the headers, then an XML declaration in the page's
 * first 200 bytes, then any charset= in its first 2048 bytes. The first non-empty name wins,
 * whatever it is, and only the six names isGbkName lists give GBK.
 */
#include "net/html_page.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace velmora {

namespace {

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// The value after the first "charset=" of `text`, lower case, without quotes; empty if none.
std::string declaredCharset(std::string_view text) {
    const std::string lower = lowerCase(text);
    const std::size_t at = lower.find("charset=");
    if (at == std::string::npos) {
        return {};
    }
    // 8 is the length of "charset=". Leading quotes and spaces are skipped, and the name runs over
    // letters, digits, - and _, so `charset="GBK"` gives "gbk".
    std::size_t begin = at + 8;
    while (begin < lower.size() &&
           (lower[begin] == '"' || lower[begin] == '\'' || lower[begin] == ' ')) {
        ++begin;
    }
    std::size_t end = begin;
    while (end < lower.size() && (std::isalnum(static_cast<unsigned char>(lower[end])) != 0 ||
                                  lower[end] == '-' || lower[end] == '_')) {
        ++end;
    }
    return lower.substr(begin, end - begin);
}

// The encoding="..." of an XML declaration at the start of the page.
std::string xmlEncoding(std::string_view page) {
    const std::string lower = lowerCase(page.substr(0, std::min<std::size_t>(page.size(), 200)));
    // rfind at position 0 is a starts-with test. The 10 below skips "encoding=" and its opening
    // quote, whichever kind it is.
    if (lower.rfind("<?xml", 0) != 0) {
        return {};
    }
    const std::size_t at = lower.find("encoding=");
    if (at == std::string::npos || at + 10 > lower.size()) {
        return {};
    }
    const std::size_t begin = at + 10;
    const std::size_t end = lower.find_first_of("\"'", begin);
    return lower.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

bool isGbkName(const std::string& name) {
    return name == "gb2312" || name == "gbk" || name == "gb18030" || name == "cp936" ||
           name == "x-gbk" || name == "windows-936";
}

std::string contentTypeLine(std::string_view headers) {
    const std::string lower = lowerCase(headers);
    // rfind finds the last Content-Type line. Needing the newline before it means a match on the
    // block's very first line, the status line of a raw block, is never taken.
    const std::size_t at = lower.rfind("\ncontent-type:");
    if (at == std::string::npos) {
        return {};
    }
    const std::size_t end = lower.find('\n', at + 1);
    return lower.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

} // namespace

PageCharset pageCharset(std::string_view responseHeaders, std::string_view page) {
    std::string name = declaredCharset(contentTypeLine(responseHeaders));
    if (name.empty()) {
        name = xmlEncoding(page);
    }
    if (name.empty()) {
        name = declaredCharset(page.substr(0, std::min<std::size_t>(page.size(), 2048)));
    }
    return isGbkName(name) ? PageCharset::gbk : PageCharset::utf8;
}

} // namespace velmora
