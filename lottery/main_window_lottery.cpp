// The main window's lottery routines: grid, past draws, library selector, start-up sequence.
#include "ui/main/main_window.h"

#include <QTimer>

namespace velmora {

void MainWindow::setUpGrid() {}

void MainWindow::runStartupSequence() { m_initTimer->stop(); }

void MainWindow::checkForUpdate() {}

void MainWindow::checkForUpdateFromMenu() {}

void MainWindow::fetchPastDraws(const Text&, const Text&, const Text&) {}

void MainWindow::fillLibrarySelector() {}

void MainWindow::resetGrid() {}

void MainWindow::showNoRecommendation() {}

} // namespace velmora
