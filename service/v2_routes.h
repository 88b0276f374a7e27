#pragma once
// Protocol version 2: the read-only game requests under /v2/ (docs/protocol.md, "Protocol
// version 2"), answered in JSON for either game.
#include "service/router.h"
#include "service/service_context.h"

namespace velmora::service {

void registerVersion2Routes(Router& router, ServiceContext& context);

} // namespace velmora::service
