// What the main window gives the feature windows beyond its records: the lottery routines the
// login window runs, carried out by the LotteryPanel, and the login window's boxes the wallet
// reads.
#include "account/account_window.h"
#include "lottery/lottery_panel.h"
#include "ui/main/main_window.h"

namespace velmora {

void MainWindow::fetchPastDraws(const Text& account, const Text& password, const Text& library) {
    m_lottery->fetchPastDraws(account, password, library);
}

void MainWindow::fillLibrarySelector() {
    m_lottery->fillLibrarySelector();
}

void MainWindow::resetGrid() {
    m_lottery->resetGrid();
}

void MainWindow::showNoRecommendation() {
    m_lottery->showNoRecommendation();
}

Text MainWindow::typedAccount() const {
    return m_accountWindow != nullptr ? m_accountWindow->accountText() : Text();
}

Text MainWindow::typedPassword() const {
    return m_accountWindow != nullptr ? m_accountWindow->passwordText() : Text();
}

} // namespace velmora
