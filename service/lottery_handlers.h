#pragma once
// Host discovery, the update check, past draws and the recommendation.
#include "service/query.h"
#include "service/service_context.h"

#include <optional>
#include <string>

namespace velmora::service {

inline constexpr int maxLibraryMonths = 36;

// The library of "sc" in months (the default library when empty or 0); nothing when out of
// range.
std::optional<int> libraryMonths(const ServiceContext& context, const Query& query);
// The host[:port] that host discovery names: the operator's public host, else the listening
// address when it is a concrete one. A wildcard address (0.0.0.0, ::) names no host, so every
// client keeps the base it reached the service by instead of being sent to its own machine.
std::string announcedHost(const ServiceSettings& settings, int listeningPort);
std::string hostDiscoveryReply(const ServiceContext& context);
std::string updateCheckReply(const ServiceContext& context);
// Records "period*digits*note" joined by "|", newest first; with "kz=2" the recommendation.
std::string drawsOrRecommendationReply(ServiceContext& context, const Query& query);
// Computes (or finds) the recommendation for the library and fixes it as the prediction for
// the period after the library's newest draw: the reply is the fixed text and its commitment
// record. Empty when there are no draws.
std::string recommendationFor(ServiceContext& context, Connection& connection, int months);

} // namespace velmora::service
