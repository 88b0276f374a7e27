/*
 * Registers the browser routes and serves them with conditional requests and an in-memory page
 * cache. Each page is tagged by the service's edition and by the record state read from the meta
 * table. servePage answers 304 when the browser already holds that tag; otherwise it returns the
 * page cached for that state or builds it on the same connection. One WebPages object, shared by
 * pointer among all handlers, holds the cache, the links and the edition. The stylesheet and the
 * icon use the edition alone as their tag.
 */
#include "service/record_routes.h"

#include "service/query.h"
#include "service/record_exports.h"
#include "service/record_page.h"
#include "service/web_cache.h"

#include <openssl/evp.h>

#include <algorithm>
#include <charconv>
#include <functional>
#include <memory>

namespace velmora::service {

namespace {
// Lets a page load resources only from the service's own origin.
constexpr const char* securityPolicy = "default-src 'self'";
// A browser keeps the page and asks again on every use; the answer is 304 while nothing changed.
constexpr const char* revalidate = "no-cache";
constexpr const char* htmlType = "text/html; charset=utf-8";

using PageBuilder = std::function<CachedPage(Connection&)>;

// Eight hex digits of the SHA-256 of what makes this service's pages look as they do.
std::string editionOf(const std::string& appCode) {
    // Any change to the style, icon or app code changes the edition and so every tag, which sends
    // browsers fresh pages after an upgrade.
    const std::string material = webStyle() + "\n" + webIcon() + "\n" + appCode;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(material.data(), material.size(), digest, &length, EVP_sha256(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string text;
    // Keeps only the first four digest bytes; `i < length` keeps the loop within what EVP_Digest
    // wrote.
    for (unsigned int i = 0; i < 4 && i < length; ++i) {
        text += hex[digest[i] >> 4];
        text += hex[digest[i] & 15];
    }
    return text;
}

struct WebPages {
    explicit WebPages(ServiceContext& service)
        : context(service), links{service.settings.appCode},
          edition(editionOf(service.settings.appCode)) {}
    ServiceContext& context;
    WebPageLinks links;
    std::string edition;
    WebPageCache cache;
};

void addPageHeaders(HttpResponse& response, const std::string& tag) {
    response.headers.push_back({"Content-Security-Policy", securityPolicy});
    response.headers.push_back({"Cache-Control", revalidate});
    response.headers.push_back({"ETag", tag});
}

// A missing game, library or page is an ordinary result with status 404, so it flows through
// servePage like any other page.
CachedPage notFound(const WebPageLinks& links) {
    return {404, htmlType,
            webPage("找不到这一页",
                    "<h1>找不到这一页</h1>\n<p>没有这个游戏、号库或页码。"
                    "<a href=\"/record\">回到预测记录</a></p>\n",
                    links)};
}

// One query for the state; then 304, or the page of this state from memory, or built now.
// `key` names the page among the cached ones; it is asked for only when the page is needed.
void servePage(WebPages& pages, const HttpRequest& request, HttpResponse& response,
               const std::function<std::string()>& key, const PageBuilder& build) {
    // The connection stays held for the whole request, so the state and the built page come from
    // the same connection.
    auto connection = pages.context.pool.acquire();
    const RecordState state = recordState(*connection);
    const std::string tag = recordEntityTag(pages.edition, state);
    // A match answers 304 before the key is computed or anything is built; the headers still carry
    // the tag.
    if (!request.ifNoneMatch.empty() && ifNoneMatchNames(request.ifNoneMatch, tag)) {
        response.status = 304;
        addPageHeaders(response, tag);
        return;
    }
    const std::string name = key();
    // Looked up by both key and state, so a new draw or commitment misses and causes a fresh
    // build.
    auto page = pages.cache.find(name, state);
    if (!page) {
        auto built = std::make_shared<const CachedPage>(build(*connection));
        // Only 200 pages are stored, so a not-found page is built anew on every request.
        if (built->status == 200) {
            pages.cache.store(name, state, built);
        }
        page = std::move(built);
    }
    response.status = page->status;
    response.contentType = page->contentType;
    response.body = page->body;
    addPageHeaders(response, tag);
}

// The stylesheet and the icon change only with the service: kept an hour, then revalidated.
void serveFixed(const WebPages& pages, const HttpRequest& request, HttpResponse& response,
                const char* contentType, const std::string& body) {
    // The tag is the edition in double quotes.
    std::string tag = "\"";
    tag.append(pages.edition).append("\"");
    // Browsers may reuse these for an hour without asking.
    response.headers.push_back({"Cache-Control", "public, max-age=3600"});
    response.headers.push_back({"ETag", tag});
    if (ifNoneMatchNames(request.ifNoneMatch, tag)) {
        response.status = 304;
        return;
    }
    response.contentType = contentType;
    response.body = body;
}

// A whole number in [1, limit] written plainly, or nothing.
std::optional<int> smallNumber(const std::string& text, int limit) {
    int value = 0;
    // "3" gives 3; "3a", "", "0" and a value past the limit give nothing. A leading minus parses
    // but falls below 1.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || text.size() > 6 || error != std::errc() ||
        end != text.data() + text.size() || value < 1 || value > limit) {
        return std::nullopt;
    }
    return value;
}

CachedPage recordPageFor(WebPages& pages, Connection& connection, const Query& query) {
    // With no game parameter the original game is shown.
    const RecordGame* game = findRecordGame(query.value("game").value_or("original"));
    if (!game) {
        return notFound(pages.links);
    }
    const std::vector<int> libraries = committedLibraries(connection, *game);
    int library = 0;
    if (const auto asked = query.value("library")) {
        // The library must be committed for this game; any other number, even within the limit, is
        // not found.
        const auto number = smallNumber(*asked, 1000);
        if (!number || std::find(libraries.begin(), libraries.end(), *number) == libraries.end()) {
            return notFound(pages.links);
        }
        library = *number;
    } else {
        const int preferred = pages.context.settings.defaultLibraryMonths;
        const bool committed =
            std::find(libraries.begin(), libraries.end(), preferred) != libraries.end();
        // Without a library parameter, the configured default is used when it has commitments, or
        // when nothing is committed at all, which gives an empty record. Otherwise the smallest
        // committed library is used.
        library = committed || libraries.empty() ? preferred : libraries.front();
    }
    const LibraryRecord record = loadLibraryRecord(connection, *game, library);
    // The limit is the record's page count, so a page past the last entry is not found. The
    // default page 1 always exists.
    const auto page = smallNumber(query.value("page").value_or("1"), recordPageCount(record));
    if (!page) {
        return notFound(pages.links);
    }
    return {200, htmlType, recordPage({libraries, &record, *page, pages.links})};
}

// Games in recordGames order, each game's libraries smallest first: this is the row order of both
// downloads.
std::vector<LibraryRecord> wholeRecord(Connection& connection) {
    std::vector<LibraryRecord> records;
    for (const RecordGame& game : recordGames()) {
        for (const int library : committedLibraries(connection, game)) {
            records.push_back(loadLibraryRecord(connection, game, library));
        }
    }
    return records;
}

// Loads every game's default library even without commitments; browserHomePage skips records with
// no draws.
CachedPage homePageFor(WebPages& pages, Connection& connection) {
    const int library = pages.context.settings.defaultLibraryMonths;
    std::vector<LibraryRecord> records;
    for (const RecordGame& game : recordGames()) {
        records.push_back(loadLibraryRecord(connection, game, library));
    }
    return {200, htmlType, browserHomePage(records, pages.links)};
}

// The key is the path plus each named parameter's raw value on its own line. A missing parameter
// writes a control byte in its place, so it keys apart from an empty value.
std::string keyOf(const HttpRequest& request, std::initializer_list<const char*> names) {
    const Query query = Query::parse(request.target);
    std::string key = request.path;
    for (const char* name : names) {
        key.append("\n").append(query.value(name).value_or("\x01"));
    }
    return key;
}
} // namespace

void registerRecordRoutes(Router& router, ServiceContext& context) {
    auto pages = std::make_shared<WebPages>(context);
    router.get("/", [pages](const HttpRequest& request, HttpResponse& response) {
        servePage(
            *pages, request, response, [] { return std::string("/"); },
            [&](Connection& connection) { return homePageFor(*pages, connection); });
    });
    router.get("/record", [pages](const HttpRequest& request, HttpResponse& response) {
        servePage(
            *pages, request, response,
            [&] {
                // Keys by game, library and page, so each combination is cached separately.
                return keyOf(request, {"game", "library", "page"});
            },
            [&](Connection& connection) {
                return recordPageFor(*pages, connection, Query::parse(request.target));
            });
    });
    router.get("/record.csv", [pages](const HttpRequest& request, HttpResponse& response) {
        servePage(
            *pages, request, response, [] { return std::string("/record.csv"); },
            [](Connection& connection) {
                return CachedPage{200, "text/csv; charset=utf-8",
                                  recordCsv(wholeRecord(connection))};
            });
        // Added after servePage returns, so the header is sent with a 304 answer too.
        response.headers.push_back(
            {"Content-Disposition", "attachment; filename=\"velmora-record.csv\""});
    });
    router.get("/record.json", [pages](const HttpRequest& request, HttpResponse& response) {
        servePage(
            *pages, request, response, [] { return std::string("/record.json"); },
            [](Connection& connection) {
                return CachedPage{200, "application/json", recordJson(wholeRecord(connection))};
            });
    });
    router.get(webStylePath, [pages](const HttpRequest& request, HttpResponse& response) {
        serveFixed(*pages, request, response, "text/css; charset=utf-8", webStyle());
    });
    router.get(webIconPath, [pages](const HttpRequest& request, HttpResponse& response) {
        serveFixed(*pages, request, response, "image/svg+xml", webIcon());
    });
}

} // namespace velmora::service
