#pragma once
// The HTML pages: home, the two news pages, the last result, statistics and download.
#include "service/service_context.h"

#include <httplib.h>

namespace velmora::service {

void registerPageRoutes(httplib::Server& server, ServiceContext& context);

} // namespace velmora::service
