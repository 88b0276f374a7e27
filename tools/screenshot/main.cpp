// velmora-screenshot OUTPUT.png [--until STAGE]: runs the real main window against the service
// of its build's home host, steps through it as a member would and saves pictures:
// OUTPUT-intro.png as the window opens, OUTPUT.png after 推荐号码, then, logged in as the demo
// member, OUTPUT-wallet-earnings.png, OUTPUT-wallet-withdrawal.png and the record
// (OUTPUT-record.png). Message boxes are only recorded (questions answered No), and the saved
// login goes to a temporary folder, never the user's Documents. Exits 0 when every picture was
// saved.
#include "app/app_environment.h"
#include "app/app_state.h"
#include "screenshot_run.h"
#include "ui/main/main_window.h"

#include <QApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>

#include <memory>

namespace {

QStringList stageNames() {
    QStringList names;
    for (const velmora::ScreenshotStage& stage : velmora::screenshotStages()) {
        names << stage.name;
    }
    return names;
}

int usage() {
    QTextStream(stderr) << "usage: velmora-screenshot OUTPUT.png [--until STAGE]\n"
                        << "stages: " << stageNames().join(QStringLiteral(", ")) << Qt::endl;
    return 2;
}

} // namespace

int main(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    QString lastStage;
    if (const qsizetype until = arguments.indexOf(QStringLiteral("--until")); until >= 0) {
        if (until + 1 >= arguments.size()) {
            return usage();
        }
        lastStage = arguments.takeAt(until + 1);
        arguments.removeAt(until);
    }
    if (arguments.size() != 1 || arguments.front().startsWith(QLatin1Char('-')) ||
        (!lastStage.isEmpty() && !stageNames().contains(lastStage))) {
        return usage();
    }

    QApplication application(argc, argv);
    QTemporaryDir documents;
    if (!documents.isValid()) {
        velmora::ScreenshotRun::report(QStringLiteral("no temporary folder for the saved login"));
        return 1;
    }
    velmora::AppEnvironment environment = velmora::AppEnvironment::fromPlatform();
    environment.documentsFolder = documents.path();

    velmora::AppState state;
    velmora::MainWindow window(state, std::move(environment),
                               std::make_unique<velmora::RecordingDialogs>());
    new velmora::ScreenshotRun(window, velmora::screenshotStages(), arguments.front(), lastStage);
    window.show();
    return QApplication::exec();
}
