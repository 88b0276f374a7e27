#pragma once
// A main window on the offscreen platform with scripted message boxes and a home host on
// which nothing listens.
#include "support/scripted_dialogs.h"
#include "support/test_environment.h"
#include "ui/main/main_window.h"

#include <QTest>

#include <memory>

namespace velmora::testing {

struct MainWindowFixture {
    TestFolders folders;
    AppState state;
    ScriptedDialogs* dialogs = nullptr; // owned by the window
    std::unique_ptr<MainWindow> window;

    MainWindowFixture() {
        auto scripted = std::make_unique<ScriptedDialogs>();
        dialogs = scripted.get();
        window = std::make_unique<MainWindow>(state, testEnvironment(folders), std::move(scripted));
    }

    template <typename Control> Control* control(const QString& name) const {
        return window->findChild<Control*>(name);
    }

    // Shown and active, so the size-changed and first-activated handlers have run.
    bool showActive() {
        window->show();
        window->activateWindow();
        return QTest::qWaitForWindowActive(window.get(), 10'000);
    }

    // Lets events through until `condition` holds or 20 seconds have passed.
    template <typename Condition> static bool waitFor(Condition condition) {
        return QTest::qWaitFor(condition, 20'000);
    }

    int screenWidth() const { return window->screen()->geometry().width(); }
};

} // namespace velmora::testing
