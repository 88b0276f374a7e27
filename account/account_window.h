#pragma once
// The small window in which a member logs in or changes the password.
#include "net/encoding.h"

#include <QWidget>

namespace velmora {

class MainWindow;

enum class AccountMode { login, changePassword, startup };

class AccountWindow : public QWidget {
    Q_OBJECT

public:
    // Created hidden, owned by the main window.
    explicit AccountWindow(MainWindow& owner);

    void prepareAccountWindow(AccountMode mode, const Text& productName, const Text& appCode,
                              const Text& siteBase);
    // Back to the logged-out state: timer stopped, LoginState reset, display reset, draws refetched.
    void logout();

    // The texts of 账号编辑框 and 密码编辑框, in GBK.
    Text accountText() const;
    Text passwordText() const;

private:
    MainWindow& m_owner;
};

} // namespace velmora
