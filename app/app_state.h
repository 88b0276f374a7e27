#pragma once
// The process-wide records, owned by one object that lives as long as the process.
#include "protocol/encoding.h"

#include <vector>

namespace velmora {

struct AppIdentity {
    Text productName;
    Text appCode;
    Text appVersion;
    Text siteBase;      // "http://" + homeHost; host discovery may replace it once
    Text latestVersion; // "0" until the update check stores a version
};

// The member's request values; changed only by applyLogin and logout.
struct LoginState {
    Text accountParam = "";   // request form of the account while logged in
    Text passwordParam = "1"; // request form of the password while logged in

    bool loggedIn() const { return !accountParam.empty(); }
    void setLoggedOut() {
        accountParam.clear();
        passwordParam = "1";
    }
};

// Fixed values of the product, in GBK.
AppIdentity initialAppIdentity(const Text& homeHost);

struct AppState {
    AppIdentity identity;
    LoginState login;
    std::vector<Text> drawPeriods;
    std::vector<Text> drawDigits;
    Text updateReply;
    int savedWindowWidth = 0;
};

} // namespace velmora
