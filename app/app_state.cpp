#include "app/app_state.h"

#include "app/build_config.h"

namespace velmora {

AppIdentity initialAppIdentity(const Text& homeHost) {
    AppIdentity identity;
    identity.siteBase = "http://" + homeHost;
    identity.productName = utf8ToGbk("Velmora七星彩荐号器");
    identity.appCode = "qelvarin";
    identity.appVersion = build::appVersion;
    identity.latestVersion = "0";
    return identity;
}

} // namespace velmora
