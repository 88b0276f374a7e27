#pragma once
// The HTML pages: the two news pages, the last result, statistics and download (the browser
// pages, the home page among them, are record_routes.h).
#include "service/router.h"
#include "service/service_context.h"

namespace velmora::service {

void registerPageRoutes(Router& router, ServiceContext& context);

} // namespace velmora::service
