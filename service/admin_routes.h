#pragma once
// The operator's paths, served only on the admin address: GET /healthz answers 200 "ok" while
// the database answers (503 otherwise) and GET /metrics the counters in the Prometheus text
// format.
#include "service/router.h"
#include "service/service_context.h"

namespace velmora::service {

void registerAdminRoutes(Router& router, ServiceContext& context);

} // namespace velmora::service
