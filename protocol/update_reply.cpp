#include "protocol/update_reply.h"

#include "protocol/gbk_text.h"
#include "protocol/text_number.h"

#include <algorithm>

namespace velmora {

namespace {
constexpr std::string_view versionMark = "v";
constexpr std::size_t versionBytes = 3;
constexpr std::string_view httpScheme = "http://";
} // namespace

Text versionFromUpdateReply(std::string_view updateReply) {
    const std::size_t mark = gbkFind(updateReply, versionMark, 0, true);
    if (mark == std::string_view::npos || mark + 1 >= updateReply.size()) {
        return {};
    }
    // substr stops at the end of the text, so "v1." at the very end yields "1.".
    return Text(updateReply.substr(mark + 1, versionBytes));
}

bool needsUpdateFetch(std::string_view latestVersion) {
    // An empty or unreadable stored version reads as 0, so the service is asked again.
    return versionValue(latestVersion) < 1.0f;
}

bool isNewerVersion(std::string_view appVersion, std::string_view latestVersion) {
    return versionValue(appVersion) < versionValue(latestVersion);
}

std::optional<Text> downloadAddress(std::string_view updateReply) {
    // The reply is in GBK, so the full stop is searched for as its GBK bytes; the conversion is
    // done once.
    static const Text fullStop = utf8ToGbk("。");
    const std::size_t end = gbkFindLast(updateReply, fullStop);
    if (end == std::string_view::npos) {
        return std::nullopt;
    }
    // The search stops at the full stop, so only an address that ends before it is taken.
    const std::size_t start = gbkFindLast(updateReply, httpScheme, end, true);
    if (start == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view address = updateReply.substr(start, end - start);
    // A line break or space before the "。" is layout, not part of the address.
    while (!address.empty() && (address.back() == ' ' || address.back() == '\t' ||
                                address.back() == '\r' || address.back() == '\n')) {
        address.remove_suffix(1);
    }
    const bool plain = std::none_of(address.begin(), address.end(), [](char c) {
        return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f;
    });
    if (address.size() == httpScheme.size() || !plain) {
        return std::nullopt;
    }
    return Text(address);
}

} // namespace velmora
