#pragma once
// What a feature window is handed by the window that puts the program together: the process's
// records, the machine, the message boxes, and the few routines one feature runs on another.
// Feature folders depend on this, never on the main window itself.
#include "app/app_environment.h"
#include "app/app_state.h"
#include "platform/dialogs.h"
#include "protocol/encoding.h"

namespace velmora {

class AppContext {
public:
    virtual ~AppContext() = default;

    virtual AppState& state() = 0;
    virtual const AppEnvironment& environment() const = 0;
    virtual Dialogs& dialogs() = 0;

    // The lottery routines the login window runs as a member logs in or out (GUI thread only).
    virtual void fetchPastDraws(const Text& account, const Text& password, const Text& library) = 0;
    virtual void fillLibrarySelector() = 0;
    virtual void resetGrid() = 0;
    // The selected line and both combined lines back to "未 推 荐".
    virtual void showNoRecommendation() = 0;

    // The account and password as they stand in the login window's boxes, in GBK: the wallet
    // identifies the member by them. Empty while there is no login window.
    virtual Text typedAccount() const = 0;
    virtual Text typedPassword() const = 0;
};

} // namespace velmora
