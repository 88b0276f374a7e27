#pragma once
// Every path the service answers.
#include "service/service_context.h"

#include <httplib.h>

namespace velmora::service {

void registerRoutes(httplib::Server& server, ServiceContext& context);

} // namespace velmora::service
