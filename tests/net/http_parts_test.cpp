/*
 * Checks, with no network involved, the string helpers the HTTP client builds its requests and
 * cookie state from. The URL parts feed the request line and the default port, the completed
 * header block and the chosen agent make up the outgoing head, and the Set-Cookie helpers turn a
 * response head into the cookie string the next call sends. Each expectation pins an edge the
 * request path relies on, such as which caller lines keep a default out or how a deleted cookie is
 * dropped.
 */
#include "net/http_client.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

struct UrlCase {
    const char* name;
    std::string url;
    std::string host;
    int port;
    std::string path;
};

class UrlParts : public ::testing::TestWithParam<UrlCase> {};

TEST_P(UrlParts, AreTakenApart) {
    EXPECT_EQ(urlHost(GetParam().url), GetParam().host);
    EXPECT_EQ(urlPort(GetParam().url), GetParam().port);
    EXPECT_EQ(urlPath(GetParam().url), GetParam().path);
}

// Host is lower-cased while the path keeps its case; an empty or non-numeric port reads as 0; the
// port follows the last colon, so with user info the host stops at the first colon and comes out
// as "u".
INSTANTIATE_TEST_SUITE_P(
    Cases, UrlParts,
    ::testing::Values(UrlCase{"PlainWithQuery", "http://srv/a/b?x=1", "srv", 80, "/a/b?x=1"},
                      UrlCase{"SecureWithPort", "https://srv:81/p", "srv", 81, "/p"},
                      UrlCase{"NoSchemeKeepsPathCase", "SRV.LOCAL/Path?Q=A", "srv.local", 80,
                              "/Path?Q=A"},
                      UrlCase{"NoPath", "http://srv", "srv", 80, "/"},
                      UrlCase{"NoPathTrailingSlash", "http://srv/", "srv", 80, "/"},
                      UrlCase{"SecureDefaultPort", "https://srv/x", "srv", 443, "/x"},
                      UrlCase{"UpperCaseScheme", "HTTPS://Srv:8443/A", "srv", 8443, "/A"},
                      UrlCase{"HostAppearsInPath", "http://a/a/b", "a", 80, "/a/b"},
                      UrlCase{"EmptyPortIsZero", "http://srv:/p", "srv", 0, "/p"},
                      UrlCase{"NonNumericPort", "http://srv:abc/p", "srv", 0, "/p"},
                      UrlCase{"LastColonGivesPort", "http://u:pw@srv:81/p", "u", 81, "/p"},
                      // Without a scheme the URL is read as plain http, but the port follows
                      // a leading "https".
                      UrlCase{"SchemeLessHttpsHost", "httpsrv/p", "httpsrv", 443, "/p"},
                      UrlCase{"Empty", "", "", 80, "/"},
                      UrlCase{"OnlyScheme", "http://", "", 80, "/"},
                      UrlCase{"NoHost", "http:///p", "", 80, "/p"},
                      // The colons of a bracketed IPv6 address are its own; only one after the
                      // "]" gives the port.
                      UrlCase{"Ipv6WithPort", "http://[::1]:8080/p", "[::1]", 8080, "/p"},
                      UrlCase{"Ipv6DefaultPort", "http://[FE80::1]/p", "[fe80::1]", 80, "/p"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HeaderBlock, DefaultLinesInTheirOrder) {
    // Defaults go after any caller lines in a fixed order, joined by CRLF with none at the end;
    // the second argument becomes Referer as given, even a bare "u".
    EXPECT_EQ(completeHeaderBlock("", "http://srv/x", ""),
              "Accept: */*\r\nReferer: http://srv/x\r\nAccept-Language: zh-cn\r\n"
              "Content-Type: application/x-www-form-urlencoded");
    EXPECT_EQ(completeHeaderBlock("X-A: 1", "u", ""),
              "X-A: 1\r\nAccept: */*\r\nReferer: u\r\nAccept-Language: zh-cn\r\n"
              "Content-Type: application/x-www-form-urlencoded");
}

TEST(HeaderBlock, CallerLinesAreNotRepeated) {
    const Text block = "Accept: text/plain\r\nReferer: r\r\nAccept-Language: en\r\nContent-Type: t";
    // A caller block holding all four names gets nothing added.
    EXPECT_EQ(completeHeaderBlock(block, "u", ""), block);
    // The tests are case-sensitive substring searches.
    EXPECT_EQ(completeHeaderBlock("accept: a", "u", "").substr(0, 24),
              "accept: a\r\nAccept: */*\r\n");
    // "X-Accept: a" contains "Accept: ", so the substring search counts it as a caller Accept and
    // no default Accept line is added.
    EXPECT_EQ(completeHeaderBlock("X-Accept: a", "u", "").find("\r\nAccept: "), Text::npos);
}

TEST(HeaderBlock, CookieLineIsAddedLastWhenCookiesAreGiven) {
    // A Cookie line already in the caller block does not stop the one built from the third
    // argument, which goes last, after Content-Type.
    const Text block = completeHeaderBlock("Cookie: old=1", "u", "a=1; b=2");
    EXPECT_TRUE(block.starts_with("Cookie: old=1\r\n"));
    EXPECT_TRUE(
        block.ends_with("\r\nContent-Type: application/x-www-form-urlencoded\r\nCookie: a=1; b=2"));
}

TEST(RequestAgent, ComesFromTheCallersLine) {
    EXPECT_EQ(requestAgent(""), defaultUserAgent);
    // The header name matches in any letter case and the value is trimmed at both ends; with no
    // agent line the default is used, while an empty value gives an empty agent.
    EXPECT_EQ(requestAgent("X: 1\r\nuser-AGENT:   Velmora/1 (test)  \r\nY: 2"), "Velmora/1 (test)");
    EXPECT_EQ(requestAgent("User-Agent: last"), "last");
    EXPECT_EQ(requestAgent("User-Agent:"), "");
}

TEST(TextBetween, FindsTheFirstEndMarkerAfterTheStart) {
    EXPECT_EQ(textBetween("Set-Cookie: a=1; path=/; x", "Set-Cookie:", ";"), " a=1");
    // The end marker is sought only after the start: in "a;b[c;d" the ";" before "[" is skipped,
    // giving "c". A missing start or end gives empty, and markers match with case.
    EXPECT_EQ(textBetween("a;b[c;d", "[", ";"), "c");
    EXPECT_EQ(textBetween("abc", "x", ";"), "");
    EXPECT_EQ(textBetween("a[bc", "[", ";"), "");
    EXPECT_EQ(textBetween("A[b;", "a", ";"), "");
}

TEST(ReceivedCookies, KeepOnlyNameAndValueOfEachLine) {
    const Text block = normaliseSetCookieCase(
        "HTTP/1.1 200 OK\r\nset-cookie: a=1; path=/\r\nContent-Length: 0\r\nSET-COOKIE: b=2\r\n"
        "Set-cookie:  c = 3 ;Expires=x\r\n\r\n");
    // Each value stops at its first ";" and is trimmed only at its ends, so " c = 3 " gives "c =
    // 3" with the inner spaces kept.
    EXPECT_EQ(receivedCookiesFrom(block), "a=1; b=2; c = 3");
    EXPECT_EQ(receivedCookiesFrom("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"), "");
    EXPECT_EQ(receivedCookiesFrom(""), "");
}

TEST(ReceivedCookies, EndAtALineBreakInsideTheirLine) {
    struct Case {
        const char* name;
        std::string block;
        std::string cookies;
    };
    // A lone CR or LF ends the cookie text, so a header line smuggled in after it is never read as
    // part of the cookie; with nothing before the break the item is empty, leaving "; c=3".
    const Case cases[] = {
        {"lone line feed before the attributes", "Set-Cookie: a=1\nX-Injected: 1; path=/\r\n",
         "a=1"},
        {"lone carriage return without attributes", "Set-Cookie: a=1\rX-Injected: 1\r\n", "a=1"},
        {"break joined by taking out a marker", "Set-Cookie: a=1\rSet-Cookie:\nX-Injected: 1\r\n",
         "a=1"},
        {"nothing before the break", "Set-Cookie:\nX: 1; b=2\r\nSet-Cookie: c=3\r\n", "; c=3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(receivedCookiesFrom(c.block), c.cookies) << c.name;
    }
}

TEST(ReceivedCookies, SetCookieIsNormalisedEverywhere) {
    // Replacement ignores case and works anywhere in the text, not only at line starts, including
    // two occurrences with nothing between them.
    EXPECT_EQ(normaliseSetCookieCase("sEt-CoOkIe: x\r\nX-Note: set-cookieset-COOKIE"),
              "Set-Cookie: x\r\nX-Note: Set-CookieSet-Cookie");
}

struct MergeCase {
    const char* name;
    std::string cookies;
    std::string received;
    std::string merged;
};

class CookieMerge : public ::testing::TestWithParam<MergeCase> {};

TEST_P(CookieMerge, Merges) {
    EXPECT_EQ(mergeCookies(GetParam().cookies, GetParam().received), GetParam().merged);
}

// Received cookies come first in their order, then old ones neither replaced nor deleted. Names
// compare with case, an old item without "=" is replaced by a received one of its name, spaces
// around "=" go, repeated items collapse, and the escaped byte pair is removed, leaving "a=1".
INSTANTIATE_TEST_SUITE_P(
    Cases, CookieMerge,
    ::testing::Values(MergeCase{"DeletedDropsOldValue", "a=1; b=2", "b=deleted; c=3", "c=3; a=1"},
                      MergeCase{"NewValueReplacesOld", "a=1; b=2", "a=9", "a=9; b=2"},
                      MergeCase{"EmptyCookiesKeepReceived", "", "x = 1; x=1; y=deleted", "x=1"},
                      MergeCase{"NothingReceived", "a = 1;  b=2", "", "a=1; b=2"},
                      MergeCase{"BothEmpty", "", "", ""},
                      MergeCase{"NamesCompareWithCase", "A=1", "a=2", "a=2; A=1"},
                      MergeCase{"ItemWithoutValue", "flag; a=1", "flag=on", "flag=on; a=1"},
                      MergeCase{"FullWidthSpaceRemoved",
                                "a=\xA1\xA1"
                                "1",
                                "", "a=1"},
                      MergeCase{"RepeatedOldItems", "a=1; a=1; b=2", "", "a=1; b=2"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace velmora
