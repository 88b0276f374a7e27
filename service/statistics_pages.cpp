/*
 * Decides whether a page name is the statistics page of a released client version.
 */
#include "service/statistics_pages.h"

namespace velmora::service {

namespace {
bool isVersion(std::string_view text) {
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    return text.size() == 3 && digit(text[0]) && text[1] == '.' && digit(text[2]);
}
} // namespace

bool isPublishedVersionPage(std::string_view name, std::string_view appCode,
                            std::string_view latestVersion) {
    if (name.substr(0, appCode.size()) != appCode) {
        return false;
    }
    // For code "qelvarin" and newest "4.2", "qelvarin3.9" yields "3.9" <= "4.2", so it is true.
    // "qelvarin4.10" fails isVersion because its version is four characters long.
    const std::string_view version = name.substr(appCode.size());
    // Same-length "D.D" texts compare as their versions do.
    return isVersion(version) && isVersion(latestVersion) && version <= latestVersion;
}

} // namespace velmora::service
