/*
 * Checks that pageCharset takes the charset from a Content-Type header first, then from a meta
 * charset, an http-equiv meta or an XML encoding declaration in the page. GBK, gb2312 and GB18030
 * in any case give gbk, and a page with no declaration, or an empty one, gives utf8.
 */
#include "net/html_page.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(HtmlPage, CharsetComesFromTheHeaderThenThePage) {
    struct Case {
        const char* headers;
        const char* page;
        PageCharset charset;
    };
    const Case cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=GBK\r\n", "<html>", PageCharset::gbk},
        {"HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n",
         "<meta charset=\"gb2312\">", PageCharset::utf8},
        {"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n",
         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\" />",
         PageCharset::gbk},
        {"", "<meta charset='GB18030'>", PageCharset::gbk},
        {"", "<?xml version=\"1.0\" encoding=\"GBK\"?><html>", PageCharset::gbk},
        {"", "<meta charset=\"utf-8\">", PageCharset::utf8},
        {"", "<html><body>no declaration</body></html>", PageCharset::utf8},
        {"", "", PageCharset::utf8},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pageCharset(c.headers, c.page), c.charset) << c.headers << c.page;
    }
}

} // namespace
} // namespace velmora
