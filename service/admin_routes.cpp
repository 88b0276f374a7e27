/*
 * Registers the health and metrics handlers; the health check acquires a pooled connection and
 * steps a count over meta, treating any exception as the database being down.
 */
#include "service/admin_routes.h"

#include "service/reply.h"

namespace velmora::service {

namespace {
bool databaseAnswers(ServiceContext& context) {
    try {
        auto connection = context.pool.acquire();
        auto probe = connection->prepare("SELECT count(*) FROM meta");
        // count(*) returns one row, so a step that runs reports that row.
        return probe.step();
    } catch (const std::exception&) {
        return false;
    }
}
} // namespace

void registerAdminRoutes(Router& router, ServiceContext& context) {
    router.get("/healthz", [&context](const HttpRequest&, HttpResponse& response) {
        if (databaseAnswers(context)) {
            replyText(response, "ok\n");
        } else {
            response.status = 503;
            replyText(response, "database unavailable\n");
        }
    });
    router.get("/metrics", [&context](const HttpRequest&, HttpResponse& response) {
        response.contentType = "text/plain; version=0.0.4; charset=utf-8";
        response.body = context.metrics.prometheusText();
    });
}

} // namespace velmora::service
