#include "account/account_window.h"

#include "ui/main/main_window.h"

namespace velmora {

AccountWindow::AccountWindow(MainWindow& owner) : QWidget(&owner, Qt::Window), m_owner(owner) {
    setObjectName(QStringLiteral("AccountWindow"));
    setGeometry(50, 50, 483, 391);
    hide();
}

void AccountWindow::prepareAccountWindow(AccountMode, const Text&, const Text&, const Text&) {}

void AccountWindow::logout() {}

Text AccountWindow::accountText() const { return {}; }

Text AccountWindow::passwordText() const { return {}; }

} // namespace velmora
