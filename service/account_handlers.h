#pragma once
// Login, verification and password change: replies "status*message".
#include "protocol/status_word.h"
#include "service/query.h"
#include "service/service_context.h"


namespace velmora::service {

StatusReply loginReply(ServiceContext& context, const Query& query);
// The change must carry the current password as "ymm" (request form); that is what shows the
// request comes from the member and not from anyone who knows the account name.
StatusReply passwordChangeReply(ServiceContext& context, const Query& query);

} // namespace velmora::service
