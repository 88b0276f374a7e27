#include "service/page_handlers.h"

#include "service/draws.h"
#include "service/pages.h"
#include "service/predictions.h"
#include "service/query.h"
#include "service/reply.h"

namespace velmora::service {

namespace {
constexpr int newsPredictions = 20;

std::int64_t countVisit(Connection& connection, const std::string& page) {
    auto count =
        connection.prepare("INSERT INTO page_visits (page, visits) VALUES (?1, 1) "
                           "ON CONFLICT (page) DO UPDATE SET visits = visits + 1 RETURNING visits");
    count.bind(1, page);
    count.step();
    const std::int64_t visits = count.integer(0);
    while (count.step()) {
    }
    return visits;
}
} // namespace

void registerPageRoutes(httplib::Server& server, ServiceContext& context) {
    server.Get("/", [&context](const httplib::Request&, httplib::Response& response) {
        replyHtml(response, homePage(context.settings.appCode));
    });
    server.Get("/news/80.html", [](const httplib::Request&, httplib::Response& response) {
        replyHtml(response, rebatePage());
    });
    server.Get("/news/news.php",
               [&context](const httplib::Request& request, httplib::Response& response) {
                   if (Query::parse(request.target).value("class2") != "81") {
                       response.status = 404;
                       return;
                   }
                   auto connection = context.pool.acquire();
                   std::vector<PredictionOutcome> outcomes;
                   for (auto& prediction : recentPredictions(*connection, newsPredictions)) {
                       auto draw = drawByPeriod(*connection, prediction.targetPeriod);
                       outcomes.push_back({std::move(prediction), std::move(draw)});
                   }
                   replyHtml(response, predictionNewsPage(outcomes));
               });
    server.Get(R"(/soft/([^/]+)/php/ycjg\.php)", [&context](const httplib::Request& request,
                                                            httplib::Response& response) {
        if (request.matches[1] != context.settings.appCode) {
            response.status = 404;
            return;
        }
        auto connection = context.pool.acquire();
        const auto latest = latestDraw(*connection);
        const auto prediction = latest ? predictionFor(*connection, latest->period) : std::nullopt;
        replyHtml(response, lastResultPage(latest, prediction));
    });
    server.Get(R"(/soft/([^/]+)/download\.html)",
               [&context](const httplib::Request& request, httplib::Response& response) {
                   if (request.matches[1] != context.settings.appCode) {
                       response.status = 404;
                       return;
                   }
                   replyHtml(response, downloadPage(context.settings.latestVersion));
               });
    // The statistics page of a client version: "/soft/CODE/CODE4.2.html".
    server.Get(R"(/soft/([^/]+)/([A-Za-z0-9_]+[0-9.]*)\.html)",
               [&context](const httplib::Request& request, httplib::Response& response) {
                   const std::string code = request.matches[1];
                   const std::string name = request.matches[2];
                   if (code != context.settings.appCode || name.rfind(code, 0) != 0 ||
                       name.size() > code.size() + 16) {
                       response.status = 404;
                       return;
                   }
                   auto connection = context.pool.acquire();
                   replyHtml(response, statisticsPage(name, countVisit(*connection, name)));
               });
}

} // namespace velmora::service
