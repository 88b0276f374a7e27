#pragma once
// Time stamps as the database keeps them: "YYYY-MM-DD HH:MM:SS" in UTC.
#include <string>

namespace velmora::service {

std::string utcNowText();

} // namespace velmora::service
