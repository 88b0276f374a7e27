/*
 * Wires the service's paths to their handlers on the router. The /payjs requests build plain-text
 * replies from the parsed query. The /soft routes first check that the code in the path is the
 * configured application and answer 404 otherwise. Page, record and version-2 routes are added
 * afterwards by their own functions; order matters only among patterns, since fixed paths are
 * looked up first.
 */
#include "service/routes.h"

#include "service/account_handlers.h"
#include "service/lottery_handlers.h"
#include "service/page_handlers.h"
#include "service/prediction_commitments.h"
#include "service/record_routes.h"
#include "service/reply.h"
#include "service/v2_routes.h"
#include "service/wallet_handlers.h"

namespace velmora::service {

namespace {
using Handler = Router::Handler;

// Applications are addressed by their code in the path; only ours is served.
bool isOurApplication(const ServiceContext& context, const HttpRequest& request) {
    // matches[1] is the first group, here the code captured by "([^/]+)"; a route without groups
    // has only the path.
    return request.matches.size() > 1 && request.matches[1] == context.settings.appCode;
}

Handler textRoute(ServiceContext& context,
                  std::function<std::string(ServiceContext&, const Query&)> answer) {
    // context is captured by reference, so it must outlive every handler the router holds.
    return [&context, answer = std::move(answer)](const HttpRequest& request,
                                                  HttpResponse& response) {
        // The query is parsed from the full target together with the client's address.
        replyText(response, answer(context, Query::parse(request.target, request.clientAddress)));
    };
}
} // namespace

void registerRoutes(Router& router, ServiceContext& context) {
    router.get("/payjs/fh.php", [&context](const HttpRequest&, HttpResponse& response) {
        replyText(response, hostDiscoveryReply(context));
    });
    // With getOnly, a HEAD gets 405 before this runs, so it neither logs in nor reads a wallet.
    router.getOnly("/payjs/dl.php", textRoute(context, [](ServiceContext& c, const Query& query) {
                   // cz "tx" selects the wallet summary; any other value, or none, is a login.
                   return query.value("cz") == "tx" ? walletSummaryReply(c, query)
                                                    : loginReply(c, query).text();
               }));
    router.getOnly("/payjs/zc.php", textRoute(context, [](ServiceContext& c, const Query& query) {
                   const auto action = query.value("cz");
                   if (action == "mm") {
                       return passwordChangeReply(c, query).text();
                   }
                   if (action == "tx") {
                       const StatusReply reply = withdrawalReply(c, query);
                       // Each withdrawal is counted by outcome: accepted, or refused for any other
                       // status.
                       c.metrics.countWithdrawal(
                           reply.status == ReplyStatus::accepted ? "accepted" : "refused");
                       return reply.text();
                   }
                   // Any other cz value fails with this message.
                   return StatusReply{ReplyStatus::failed, "未知的操作"}.text();
               }));
    router.get(R"(/soft/([^/]+)/bbxx_win\.php)",
               [&context](const HttpRequest& request, HttpResponse& response) {
                   if (!isOurApplication(context, request)) {
                       // Another application's code gets 404, just as an unknown path would.
                       response.status = 404;
                       return;
                   }
                   replyText(response, updateCheckReply(context));
               });
    router.get(R"(/soft/([^/]+)/php/index\.php)", [&context](const HttpRequest& request,
                                                             HttpResponse& response) {
        if (!isOurApplication(context, request)) {
            response.status = 404;
            return;
        }
        // A HEAD checks no password and fixes no prediction: it gets the reply's headers only.
        if (isHead(request)) {
            replyText(response, "");
            return;
        }
        replyText(response, drawsOrRecommendationReply(
                                context, Query::parse(request.target, request.clientAddress)));
    });
    router.get(R"(/soft/([^/]+)/php/zj\.php)", [&context](const HttpRequest& request,
                                                          HttpResponse& response) {
        if (!isOurApplication(context, request)) {
            response.status = 404;
            return;
        }
        replyText(response, predictionRecordReply(
                                context, Query::parse(request.target, request.clientAddress)));
    });
    // Registered after the routes above, so their patterns are tried after the /soft ones.
    registerPageRoutes(router, context);
    registerRecordRoutes(router, context);
    registerVersion2Routes(router, context);
}

} // namespace velmora::service
