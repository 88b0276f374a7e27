/*
 * Registers the HTML page routes on the router. Each handler checks its path or query first, takes
 * a pooled connection from the context only when it needs data, and passes the result to a page
 * builder from pages.h, which replyHtml writes out. The /soft routes compare the first regex
 * capture with the configured app code and answer an empty 404 on a mismatch. The version
 * statistics route also keeps a per-page visit counter in page_visits: a GET raises it and a HEAD
 * only reads it.
 */
#include "service/page_handlers.h"

#include "service/draws.h"
#include "service/pages.h"
#include "service/predictions.h"
#include "service/query.h"
#include "service/reply.h"
#include "service/statistics_pages.h"

namespace velmora::service {

namespace {
// How many of the most recent predictions the prediction news page lists, each paired with its
// draw when one exists.
constexpr int newsPredictions = 20;

// Reads the current count without changing it. A page never visited reads 0, and if several rows
// came back the last one would win.
std::int64_t visitsSoFar(Connection& connection, const std::string& page) {
    auto read = connection.prepare("SELECT visits FROM page_visits WHERE page = ?1");
    read.bind(1, page);
    std::int64_t visits = 0;
    while (read.step()) {
        visits = read.integer(0);
    }
    return visits;
}

// Upserts the row, so the first visit inserts 1 and each later one adds 1. RETURNING gives the new
// count from the same statement: a page at 41 returns 42.
std::int64_t countVisit(Connection& connection, const std::string& page) {
    auto count =
        connection.prepare("INSERT INTO page_visits (page, visits) VALUES (?1, 1) ON CONFLICT "
                           "(page) DO UPDATE SET visits = page_visits.visits + 1 RETURNING visits");
    count.bind(1, page);
    // The first step yields the returned row. The loop below keeps stepping until step reports no
    // more rows.
    count.step();
    const std::int64_t visits = count.integer(0);
    while (count.step()) {
    }
    return visits;
}
} // namespace

void registerPageRoutes(Router& router, ServiceContext& context) {
    router.get("/news/80.html", [](const HttpRequest&, HttpResponse& response) {
        replyHtml(response, rebatePage());
    });
    router.get("/news/news.php", [&context](const HttpRequest& request, HttpResponse& response) {
        // Only class2=81 is served; any other value gives an empty 404.
        if (Query::parse(request.target).value("class2") != "81") {
            response.status = 404;
            return;
        }
        auto connection = context.pool.acquire();
        std::vector<PredictionOutcome> outcomes;
        // Looks up one draw per prediction by its target period. A period not drawn yet leaves the
        // draw empty, and the page shows it as not drawn.
        for (auto& prediction : recentPredictions(*connection, newsPredictions)) {
            auto draw = drawByPeriod(*connection, prediction.targetPeriod);
            outcomes.push_back({std::move(prediction), std::move(draw)});
        }
        replyHtml(response, predictionNewsPage(outcomes));
    });
    router.get(R"(/soft/([^/]+)/php/ycjg\.php)", [&context](const HttpRequest& request,
                                                            HttpResponse& response) {
        if (request.matches[1] != context.settings.appCode) {
            response.status = 404;
            return;
        }
        auto connection = context.pool.acquire();
        const auto latest = latestDraw(*connection);
        // Without any draw there is no period to look up, so the prediction stays empty and the
        // page says there is no draw data.
        const auto prediction = latest ? predictionFor(*connection, latest->period) : std::nullopt;
        replyHtml(response, lastResultPage(latest, prediction));
    });
    router.get(R"(/soft/([^/]+)/download\.html)",
               [&context](const HttpRequest& request, HttpResponse& response) {
                   if (request.matches[1] != context.settings.appCode) {
                       response.status = 404;
                       return;
                   }
                   replyHtml(response, downloadPage(context.settings.latestVersion));
               });
    // The statistics page of a client version: "/soft/CODE/CODE4.2.html".
    router.get(R"(/soft/([^/]+)/([A-Za-z0-9_]+[0-9.]*)\.html)",
               [&context](const HttpRequest& request, HttpResponse& response) {
                   const std::string code = request.matches[1];
                   const std::string name = request.matches[2];
                   // Both checks come before the connection is taken, so a refused name is
                   // answered 404 without touching page_visits.
                   if (code != context.settings.appCode ||
                       !isPublishedVersionPage(name, code, context.settings.latestVersion)) {
                       response.status = 404;
                       return;
                   }
                   auto connection = context.pool.acquire();
                   // A HEAD is no visit.
                   const std::int64_t visits = isHead(request) ? visitsSoFar(*connection, name)
                                                               : countVisit(*connection, name);
                   // For a GET the page shows the count including this visit; for a HEAD it shows
                   // the count unchanged.
                   replyHtml(response, statisticsPage(name, visits));
               });
}

} // namespace velmora::service
