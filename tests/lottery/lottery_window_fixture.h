#pragma once
// A main window whose lottery requests go to a scripted server, with scripted message boxes.
#include "lottery/lottery_panel.h"
#include "support/scripted_dialogs.h"
#include "support/scripted_http_server.h"
#include "support/service_paths.h"
#include "support/test_environment.h"
#include "ui/common/html_view.h"
#include "ui/main/main_window.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace velmora::testing {

class LotteryWindow {
public:
    // `settingsFile`: where the window remembers its choices; none when empty.
    explicit LotteryWindow(const Text& homeHost, const QString& settingsFile = {}) {
        auto scripted = std::make_unique<ScriptedDialogs>();
        dialogs = scripted.get();
        AppEnvironment environment = testEnvironment(folders, homeHost);
        environment.settingsFile = settingsFile;
        window = std::make_unique<MainWindow>(state, environment, std::move(scripted));
        window->show();
    }

    const MainWindowControls& controls() const { return window->controls(); }
    LotteryPanel& lottery() const { return *window->lottery(); }
    QString cell(int row, int column) const {
        return controls().recommendationGrid->item(row, column)->text();
    }
    QStringList listLines() const {
        QStringList lines;
        for (int i = 0; i < controls().pastDrawList->count(); ++i) {
            lines << controls().pastDrawList->item(i)->text();
        }
        return lines;
    }
    // The first tick of 初始化时钟, which runs the start-up data sequence.
    void tick() const {
        QMetaObject::invokeMethod(window->initTimer(), "timeout", Qt::DirectConnection);
    }
    // A member's choice of library n (from 1) in 选择号库组合框.
    void chooseLibrary(int n) const {
        QComboBox* selector = controls().librarySelector;
        selector->setCurrentIndex(n - 1);
        emit selector->activated(n - 1);
    }
    void pressRecommend() const {
        controls().recommendButton->setEnabled(true);
        controls().recommendButton->click();
    }

    TestFolders folders;
    AppState state;
    ScriptedDialogs* dialogs = nullptr;
    std::unique_ptr<MainWindow> window;
};

// The requests the program itself sends, without the pages its HTML views load on their own.
inline std::vector<std::string> serviceRequests(const ScriptedHttpServer& server) {
    std::vector<std::string> requests;
    for (const std::string& target : server.targets()) {
        const bool page =
            target.ends_with(".html") || target.starts_with("/soft/qelvarin/php/ycjg.php");
        if (!page) {
            requests.push_back(target);
        }
    }
    return requests;
}

// A lottery window with a scripted server of its own as the home host.
struct ScriptedLotteryTest : ::testing::Test {
    ScriptedHttpServer server;
    LotteryWindow main{server.hostPort()};
};

} // namespace velmora::testing
