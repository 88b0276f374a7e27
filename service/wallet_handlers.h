#pragma once
// The rebate wallet: the summary "details|balance*pending*payout*withdrawn" and the
// withdrawal, replied "cg*message" or "sb*reason".
#include "protocol/status_word.h"
#include "service/query.h"
#include "service/service_context.h"

#include <string>

namespace velmora::service {

std::string walletSummaryReply(ServiceContext& context, const Query& query);
StatusReply withdrawalReply(ServiceContext& context, const Query& query);

} // namespace velmora::service
