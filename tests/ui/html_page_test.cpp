/*
 * Tests two parsers of a fetched page. httpStatusOf reads the status from a block of response
 * headers that may hold several responses, such as a redirect followed by the final answer, and
 * pageCharset picks the page's text encoding from the headers first and the page's own
 * declarations second.
 */
#include "ui/common/html_page.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(HtmlPage, StatusIsTakenFromTheLastStatusLine) {
    EXPECT_EQ(httpStatusOf("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n"), 200);
    // With a 302 followed by a 404, the later status line, the one of the final response, wins.
    EXPECT_EQ(
        httpStatusOf("HTTP/1.1 302 Found\r\nLocation: /b\r\n\r\nHTTP/1.1 404 Not Found\r\n\r\n"),
        404);
    // A header value that mentions HTTP/ is no status line.
    EXPECT_EQ(httpStatusOf("HTTP/1.1 200 OK\r\nVia: HTTP/1.1 500 proxy\r\n\r\n"), 200);
    EXPECT_EQ(httpStatusOf(""), 0);
    // An empty block and a status with a non-digit both give 0.
    EXPECT_EQ(httpStatusOf("HTTP/1.1 2x0 Odd\r\n"), 0);
}

TEST(HtmlPage, CharsetComesFromTheHeaderThenThePage) {
    struct Case {
        const char* headers;
        const char* page;
        PageCharset charset;
    };
    // A charset in the header wins over the page, as the utf-8 header over a gb2312 meta shows.
    // GBK, gb2312 and GB18030 all give gbk, and any page without a declaration gives utf8.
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
