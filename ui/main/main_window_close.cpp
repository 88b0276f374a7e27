// How the main window closes: its close button, Alt+F4, the desktop's log-out, the program's
// end on a termination signal.
#include "lottery/lottery_panel.h"
#include "platform/blocking_call.h"
#include "ui/main/main_window.h"

#include <QCloseEvent>

namespace velmora {

// Closing the main window ends the program. A close that arrives while a fetch waits (it is let
// through the held-back input) first gives up every running fetch, of this window and of the
// wallet: each returns as failed and its routine shows nothing more. The lottery's waiting jobs
// are dropped. The window then closes at once, and the program ends once the waits have
// unwound.
void MainWindow::closeEvent(QCloseEvent* event) {
    m_lottery->giveUp();
    BlockingCalls::giveUpAll();
    QMainWindow::closeEvent(event);
}

} // namespace velmora
