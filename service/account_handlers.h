#pragma once
// Login, verification and password change: replies "status*message".
#include "service/query.h"
#include "service/service_context.h"

#include <string>

namespace velmora::service {

std::string loginReply(ServiceContext& context, const Query& query);
// The change must carry the current password as "ymm" (request form); that is what shows the
// request comes from the member and not from anyone who knows the account name.
std::string passwordChangeReply(ServiceContext& context, const Query& query);

} // namespace velmora::service
