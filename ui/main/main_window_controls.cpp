// Controls, menus and the tutorial overlay of the main window.
#include "ui/main/main_window.h"

namespace velmora {

void MainWindow::createControls() {}

void MainWindow::createMenus() {}

void MainWindow::sizeTutorialOverlay() {}

} // namespace velmora
