#pragma once
// Every path the service answers.
#include "service/router.h"
#include "service/service_context.h"

namespace velmora::service {

void registerRoutes(Router& router, ServiceContext& context);

} // namespace velmora::service
