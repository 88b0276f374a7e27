#pragma once
// The member's rebate wallet: earnings summary and withdrawal.
#include "net/encoding.h"

#include <QWidget>

namespace velmora {

class MainWindow;

class WalletWindow : public QWidget {
    Q_OBJECT

public:
    // Created hidden, owned by the main window.
    explicit WalletWindow(MainWindow& owner);

    // Keeps copies of the three values as they are now; the caption becomes productName + "_返利钱包".
    void initWallet(const Text& productName, const Text& appCode, const Text& siteBase);

private:
    MainWindow& m_owner;
};

} // namespace velmora
