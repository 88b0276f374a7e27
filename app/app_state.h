#pragma once
// The process-wide records, owned by one object that lives as long as the process.
#include "protocol/encoding.h"
#include "protocol/game.h"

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
    // The game the windows show this run: the remembered choice, or the original game when the
    // service cannot serve it.
    protocol::Game game = protocol::Game::original;
    std::vector<Text> drawPeriods;
    // Per draw of drawPeriods: seven digits for the original game; for the current game the
    // seven numbers separated by "," ("3,4,1,6,9,7,12").
    std::vector<Text> drawDigits;
    Text updateReply;
    int savedWindowWidth = 0;
};

} // namespace velmora
