#include "service/routes.h"

#include "service/account_handlers.h"
#include "service/lottery_handlers.h"
#include "service/page_handlers.h"
#include "service/prediction_commitments.h"
#include "service/reply.h"
#include "service/wallet_handlers.h"

namespace velmora::service {

namespace {
using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

// Applications are addressed by their code in the path; only ours is served.
bool isOurApplication(const ServiceContext& context, const httplib::Request& request) {
    return request.matches.size() > 1 && request.matches[1] == context.settings.appCode;
}

Handler textRoute(ServiceContext& context,
                  std::function<std::string(ServiceContext&, const Query&)> answer) {
    return [&context, answer = std::move(answer)](const httplib::Request& request,
                                                  httplib::Response& response) {
        replyText(response, answer(context, Query::parse(request.target)));
    };
}
} // namespace

void registerRoutes(httplib::Server& server, ServiceContext& context) {
    server.Get("/payjs/fh.php", [&context](const httplib::Request&, httplib::Response& response) {
        replyText(response, hostDiscoveryReply(context));
    });
    server.Get("/payjs/dl.php", textRoute(context, [](ServiceContext& c, const Query& query) {
                   return query.value("cz") == "tx" ? walletSummaryReply(c, query)
                                                    : loginReply(c, query);
               }));
    server.Get("/payjs/zc.php", textRoute(context, [](ServiceContext& c, const Query& query) {
                   const auto action = query.value("cz");
                   if (action == "mm") {
                       return passwordChangeReply(c, query);
                   }
                   if (action == "tx") {
                       return withdrawalReply(c, query);
                   }
                   return std::string("sb*未知的操作");
               }));
    server.Get(R"(/soft/([^/]+)/bbxx_win\.php)",
               [&context](const httplib::Request& request, httplib::Response& response) {
                   if (!isOurApplication(context, request)) {
                       response.status = 404;
                       return;
                   }
                   replyText(response, updateCheckReply(context));
               });
    server.Get(R"(/soft/([^/]+)/php/index\.php)", [&context](const httplib::Request& request,
                                                             httplib::Response& response) {
        if (!isOurApplication(context, request)) {
            response.status = 404;
            return;
        }
        replyText(response, drawsOrRecommendationReply(context, Query::parse(request.target)));
    });
    server.Get(R"(/soft/([^/]+)/php/zj\.php)", [&context](const httplib::Request& request,
                                                          httplib::Response& response) {
        if (!isOurApplication(context, request)) {
            response.status = 404;
            return;
        }
        replyText(response, predictionRecordReply(context, Query::parse(request.target)));
    });
    registerPageRoutes(server, context);
}

} // namespace velmora::service
