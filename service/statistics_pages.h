#pragma once
// Which statistics pages exist: one per released client version, named CODE + version
// ("qelvarin4.2"). Versions are one digit, a dot and one digit, and the releases are every
// such version up to the newest one the service announces; any other name is not a page, so
// a visit to it is never counted (and never adds a row).
#include <string_view>

namespace velmora::service {

bool isPublishedVersionPage(std::string_view name, std::string_view appCode,
                            std::string_view latestVersion);

} // namespace velmora::service
