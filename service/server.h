#pragma once
// Runs the HTTP service until SIGINT or SIGTERM.
#include "service/service_settings.h"

namespace velmora::service {

// Prints "listening on HOST:PORT" once connections are accepted; returns the exit status.
int runServer(ServiceSettings settings);

} // namespace velmora::service
