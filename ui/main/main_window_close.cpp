// How the main window closes: its close button, Alt+F4, the desktop's log-out, the program's
// end on a termination signal.
#include "lottery/lottery_panel.h"
#include "platform/task.h"
#include "ui/main/main_window.h"

#include <QCloseEvent>

namespace velmora {

// Closing the main window ends the program. A close that arrives while a fetch waits (it is let
// through the held-back input) first gives up every running task: the fetches of this window and
// of the others, which return as failed so their routines show nothing more, the page loads and
// the account request, whose results are dropped. The lottery's waiting jobs are dropped. The window then closes at once, and the program ends once the waits have
// unwound.
void MainWindow::closeEvent(QCloseEvent* event) {
    m_lottery->giveUp();
    Task::giveUpAll();
    QMainWindow::closeEvent(event);
}

} // namespace velmora
