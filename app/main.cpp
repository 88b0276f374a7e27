// Program entry: one application object, the main window, the message loop.
#include "app/app_environment.h"
#include "app/app_state.h"
#include "app/termination_signals.h"
#include "net/net_log.h"
#include "ui/main/main_window.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    velmora::installExchangeLog();
    const velmora::TerminationSignals termination; // SIGTERM and SIGINT close the program
    velmora::AppState state; // released with everything it owns when main returns
    velmora::MainWindow window(state, velmora::AppEnvironment::fromPlatform());
    window.show();
    application.exec();
    return 0;
}
