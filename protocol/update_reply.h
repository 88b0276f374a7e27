#pragma once
// The update check: the newest version and the download address, read from the service's
// human-readable update text.
#include "protocol/encoding.h"

#include <optional>
#include <string_view>

namespace velmora {

// The 3 bytes after the first "v" or "V" (fewer when the text ends sooner); empty when there is
// no "v" or it is the last byte.
Text versionFromUpdateReply(std::string_view updateReply);

// No version is known yet while the stored one reads below 1, so the service is asked again.
bool needsUpdateFetch(std::string_view latestVersion);

// Both read as single-precision numbers by their leading numeric part.
bool isNewerVersion(std::string_view appVersion, std::string_view latestVersion);

// The text from the last "http://" (either case) that ends before the last "。", up to that
// "。" (spaces and line breaks just before it left out). Nothing when the reply has no "。", no
// such "http://", or the text between is not a plain address (nothing after the scheme, or a
// space or control character in it): only an http address is ever opened.
std::optional<Text> downloadAddress(std::string_view updateReply);

} // namespace velmora
