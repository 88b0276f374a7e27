#pragma once
// The frame of the pages made for a visitor's browser (the home page and the public record):
// valid HTML5, one served stylesheet, no script and no inline style, so the strict
// Content-Security-Policy holds; every text that comes from data goes through escapeHtml.
// The small pages the client shows in its 240-pixel views (pages.h) keep their own form.
#include <string>
#include <string_view>

namespace velmora::service {

inline constexpr const char* webStylePath = "/site.css";
// Named by every page, so a browser does not go looking for /favicon.ico.
inline constexpr const char* webIconPath = "/favicon.svg";

struct WebPageLinks {
    std::string appCode; // the download page is "/soft/" + appCode + "/download.html"
};

// `title` is plain text; `main` is HTML made by the caller.
std::string webPage(std::string_view title, std::string_view main, const WebPageLinks& links);

// The stylesheet and the icon every such page names.
const std::string& webStyle();
const std::string& webIcon();

} // namespace velmora::service
