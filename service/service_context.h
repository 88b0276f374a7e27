#pragma once
// What every request handler shares: settings, the database and the in-memory caches.
#include "service/database.h"
#include "service/members.h"
#include "service/recommendation_cache.h"
#include "service/service_settings.h"

#include <string>

namespace velmora::service {

struct ServiceContext {
    explicit ServiceContext(ServiceSettings chosen)
        : settings(std::move(chosen)), pool(settings.databasePath) {}

    ServiceSettings settings;
    // Host discovery's answer, fixed once the port is bound.
    std::string publicHost;
    ConnectionPool pool;
    Authenticator authenticator;
    RecommendationCache recommendations;
};

} // namespace velmora::service
