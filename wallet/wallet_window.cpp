#include "wallet/wallet_window.h"

#include "ui/main/main_window.h"

namespace velmora {

WalletWindow::WalletWindow(MainWindow& owner) : QWidget(&owner, Qt::Window), m_owner(owner) {
    setObjectName(QStringLiteral("WalletWindow"));
    resize(389, 614);
    hide();
}

void WalletWindow::initWallet(const Text&, const Text&, const Text&) {}

} // namespace velmora
