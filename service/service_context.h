#pragma once
// What every request handler shares: settings, the database and the in-memory caches.
#include "service/database.h"
#include "service/draws_generation_watch.h"
#include "service/login_throttle.h"
#include "service/members.h"
#include "service/metrics.h"
#include "service/recommendation_cache.h"
#include "service/service_settings.h"

#include <chrono>
#include <string>

namespace velmora::service {

struct ServiceContext {
    explicit ServiceContext(ServiceSettings chosen)
        : settings(std::move(chosen)), pool(settings.databasePath, settings.threads),
          loginThrottle(std::chrono::seconds(settings.loginLockSeconds), metrics),
          drawsWatch(settings.databasePath) {}

    // `listenPort` holds the bound port once the service listens.
    ServiceSettings settings;
    // The host the default download address names, fixed once the port is bound.
    std::string publicHost;
    ConnectionPool pool;
    Authenticator authenticator;
    RecommendationCache recommendations;
    Metrics metrics;
    LoginThrottle loginThrottle;
    DrawsGenerationWatch drawsWatch;
};

} // namespace velmora::service
