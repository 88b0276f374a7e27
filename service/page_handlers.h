#pragma once
// The HTML pages: home, the two news pages, the last result, statistics and download.
#include "service/router.h"
#include "service/service_context.h"

namespace velmora::service {

void registerPageRoutes(Router& router, ServiceContext& context);

} // namespace velmora::service
