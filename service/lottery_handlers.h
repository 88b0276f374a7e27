#pragma once
// Host discovery, the update check, past draws and the recommendation.
#include "service/query.h"
#include "service/service_context.h"

#include <string>

namespace velmora::service {

inline constexpr int maxLibraryMonths = 36;

std::string hostDiscoveryReply(const ServiceContext& context);
std::string updateCheckReply(const ServiceContext& context);
// Records "period*digits*note" joined by "|", newest first; with "kz=2" the recommendation.
std::string drawsOrRecommendationReply(ServiceContext& context, const Query& query);
// Computes (or finds) the recommendation for the library and stores it as the prediction for
// the period after the library's newest draw. Empty when there are no draws.
std::string recommendationFor(ServiceContext& context, Connection& connection, int months);

} // namespace velmora::service
