#pragma once
// A blocking request without a frozen window: the work runs on a worker thread while the
// calling GUI thread waits in a local event loop that excludes user input, so the window
// still paints but no click or key arrives mid-request.
#include <functional>
#include <string>

namespace velmora {

// Runs `work` off the GUI thread and returns its result. Called off the GUI thread (or without
// a running application), it simply runs `work` in place.
std::string runBlocking(const std::function<std::string()>& work);

} // namespace velmora
