// The main window's lottery routines, carried out by its LotteryPanel.
#include "lottery/lottery_panel.h"
#include "ui/main/main_window.h"

namespace velmora {

// Each routine here hands over to the LotteryPanel method of the same name with its arguments
// unchanged, so m_lottery must exist before any is called.
void MainWindow::setUpGrid() {
    m_lottery->setUpGrid();
}

void MainWindow::runStartupSequence() {
    m_lottery->runStartupSequence();
}

void MainWindow::checkForUpdate() {
    m_lottery->checkForUpdate();
}

void MainWindow::checkForUpdateFromMenu() {
    m_lottery->checkForUpdateFromMenu();
}

// Account, password and library pass through as given, and nothing comes back to the caller.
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

} // namespace velmora
