/*
 * Builds the HTML frame of the browser pages and holds the stylesheet and icon those pages link
 * to. webPage wraps the caller's main HTML in a head that names webStylePath and webIconPath, a
 * header with the brand link and the site navigation, and a footer with the responsible-play
 * notice. webStyle and webIcon return the bodies meant for those two paths. Text from a caller
 * goes through escapeHtml, except main, which the caller hands over as HTML already made.
 */
#include "service/web_page.h"

#include "service/pages.h"

namespace velmora::service {

namespace {
// Written into the title and the header brand without escaping; it holds no HTML-special
// characters.
constexpr std::string_view productName = "Velmora七星彩荐号器";

// The same words as the small pages carry.
constexpr std::string_view responsiblePlay =
    "七星彩每期开奖相互独立、完全随机，任何推荐都不能提高中奖概率；本服务的推荐仅供娱乐参考，"
    "请理性购彩，量力而行。";
} // namespace

std::string webPage(std::string_view title, std::string_view main, const WebPageLinks& links) {
    std::string html;
    // The extra 2048 bytes are room for the fixed frame around main, so the appends below seldom
    // need to grow the string.
    html.reserve(main.size() + 2048);
    html += "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
    // The browser title reads as the given title, a middle dot, then the product name.
    html += escapeHtml(title);
    html += " · ";
    html += productName;
    html += "</title>\n<link rel=\"stylesheet\" href=\"";
    html += webStylePath;
    html += "\">\n<link rel=\"icon\" type=\"image/svg+xml\" href=\"";
    html += webIconPath;
    html += "\">\n</head>\n<body>\n<header class=\"site\">\n<p class=\"brand\"><a href=\"/\">";
    html += productName;
    html += "</a></p>\n<nav aria-label=\"站内导航\"><ul>"
            "<li><a href=\"/\">首页</a></li>"
            "<li><a href=\"/record\">预测记录</a></li>"
            "<li><a href=\"/news/80.html\">返利规则</a></li>"
            "<li><a href=\"/soft/";
    // appCode comes from the caller and lands inside an href attribute, so it is escaped like the
    // title.
    html += escapeHtml(links.appCode);
    html += "/download.html\">下载软件</a></li></ul></nav>\n</header>\n<main>\n";
    // main is inserted as it stands, so escaping any data inside it is left to the caller.
    html += main;
    html += "</main>\n<footer class=\"site\"><p>";
    // The same responsible-play notice closes every page built here.
    html += responsiblePlay;
    html += "</p></footer>\n</body>\n</html>\n";
    return html;
}

// Returns a reference to a function-local static that is built on the first call. Every later call
// shares that one string, so no copy is made per request.
const std::string& webStyle() {
    // Colours keep a contrast of at least 4.5:1 on their backgrounds; long digests and Base64
    // texts break anywhere, so nothing scrolls sideways on a 360-pixel phone.
    static const std::string style = R"css(*,
*::before,
*::after { box-sizing: border-box; }
html { font-size: 100%; -webkit-text-size-adjust: 100%; }
body {
  margin: 0; color: #1b1f24; background: #f6f8fa; line-height: 1.6;
  font-family: "Noto Sans CJK SC", "PingFang SC", "Microsoft YaHei", system-ui, sans-serif;
}
a { color: #0b57b0; }
a:hover, a:focus { color: #073b78; }
header.site, main, footer.site { max-width: 70rem; margin: 0 auto; padding: 0 1rem; }
header.site { display: flex; flex-wrap: wrap; align-items: baseline; gap: 0 1.5rem; padding-top: .75rem; }
header.site .brand { margin: 0; font-weight: 700; font-size: 1.1rem; }
header.site .brand a { color: #1b1f24; text-decoration: none; }
header.site ul { display: flex; flex-wrap: wrap; gap: 0 1rem; margin: 0; padding: 0; list-style: none; }
h1 { font-size: 1.6rem; line-height: 1.3; margin: 1rem 0 .5rem; }
h2 { font-size: 1.25rem; margin: 1.75rem 0 .5rem; }
h3 { font-size: 1.05rem; margin: 0 0 .25rem; }
section, .card { background: #fff; border: 1px solid #d0d7de; border-radius: 6px; padding: .25rem 1rem 1rem; margin: 1rem 0; }
.notice { background: #fff8c5; border: 1px solid #d4a72c; border-radius: 6px; padding: .5rem 1rem; }
.figure { font-size: 1.1rem; }
code, pre, .hash { font-family: "Noto Sans Mono", "DejaVu Sans Mono", ui-monospace, monospace; font-size: .9rem; }
.hash, pre { overflow-wrap: anywhere; word-break: break-all; white-space: pre-wrap; }
pre { background: #f0f2f4; border: 1px solid #d0d7de; border-radius: 4px; padding: .5rem; margin: .25rem 0; }
ol.entries { list-style: none; margin: 0; padding: 0; }
ol.entries > li { border-top: 1px solid #d0d7de; padding: .75rem 0; }
dl.fields { display: grid; grid-template-columns: minmax(6rem, max-content) 1fr; gap: .15rem 1rem; margin: 0; }
dl.fields dt { color: #4b535c; }
dl.fields dd { margin: 0; min-width: 0; }
.digits { letter-spacing: .3em; font-weight: 700; }
.digits.numbers { letter-spacing: normal; word-spacing: .3em; }
.hit { color: #b3261e; text-decoration: underline; text-decoration-thickness: 2px; }
.tag { display: inline-block; padding: 0 .4rem; border-radius: 4px; background: #fff8c5; border: 1px solid #d4a72c; font-size: .85rem; }
.pending { color: #4b535c; }
nav.games { margin-bottom: .5rem; }
nav.games ul, nav.libraries ul, nav.pages ul { display: flex; flex-wrap: wrap; gap: .25rem .75rem; margin: 0; padding: 0; list-style: none; }
nav.games [aria-current], nav.libraries [aria-current], nav.pages [aria-current] { font-weight: 700; color: #1b1f24; }
svg.chart { display: block; width: 100%; height: auto; max-width: 40rem; }
svg.chart .band { fill: #cfe3fa; }
svg.chart .chance { stroke: #4b535c; stroke-width: 1.5; stroke-dasharray: 6 4; fill: none; }
svg.chart .rate { stroke: #b3261e; stroke-width: 2.5; fill: none; }
svg.chart .axis { stroke: #1b1f24; stroke-width: 1; }
svg.chart text { fill: #1b1f24; font-size: 15px; }
.legend { display: flex; flex-wrap: wrap; gap: .25rem 1.25rem; margin: .25rem 0 0; padding: 0; list-style: none; }
.legend .key { display: inline-block; width: 1.5rem; height: .6rem; margin-right: .35rem; vertical-align: middle; }
.legend .key.rate { background: #b3261e; }
.legend .key.chance { border-top: 2px dashed #4b535c; height: 0; }
.legend .key.band { background: #cfe3fa; border: 1px solid #8fb8e8; }
footer.site { color: #4b535c; font-size: .9rem; padding-top: 1rem; padding-bottom: 2rem; }
@media (max-width: 30rem) {
  dl.fields { grid-template-columns: 1fr; }
  dl.fields dd { margin-bottom: .35rem; }
  h1 { font-size: 1.35rem; }
}
)css";
    return style;
}

// Built and returned the same way as the stylesheet. Its square is filled with the same blue the
// sheet uses for links.
const std::string& webIcon() {
    static const std::string icon =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 32 32\">"
        "<rect width=\"32\" height=\"32\" rx=\"6\" fill=\"#0b57b0\"/>"
        "<path d=\"M9 8h14l-8 17\" fill=\"none\" stroke=\"#fff\" stroke-width=\"4\" "
        "stroke-linejoin=\"round\"/></svg>\n";
    return icon;
}

} // namespace velmora::service
