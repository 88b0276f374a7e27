/*
 * Formats the current time with gmtime_r, so the stamp is UTC whatever the host's time zone.
 */
#include "service/clock_text.h"

#include <ctime>

namespace velmora::service {

std::string utcNowText() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

} // namespace velmora::service
