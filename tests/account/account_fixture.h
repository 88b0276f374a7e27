#pragma once
// A main window with its login window, talking to a scripted peer or to the reference service,
// with scripted message boxes and fresh Documents and program folders.
#include "account/account_window.h"
#include "account/saved_login.h"
#include "net/qt_text.h"
#include "net/request.h"
#include "platform/file_attributes.h"
#include "platform/saved_file_crypto.h"
#include "support/scripted_dialogs.h"
#include "support/scripted_http_server.h"
#include "support/service_paths.h"
#include "support/test_environment.h"
#include "ui/main/main_window.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace velmora::testing {

// Pumps events until the condition holds; false when it never did within the bound.
inline bool waitUntil(const std::function<bool()>& condition, int boundMs = 30000) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!condition()) {
        if (elapsed.elapsed() > boundMs) {
            return false;
        }
        QTest::qWait(5);
    }
    return true;
}

inline const Text productName = utf8ToGbk("Velmora七星彩荐号器");

// The main window and its login window, pointed at the peer a derived fixture runs. The
// derived fixture resets the window before its peer goes: a closing window waits for its
// running request.
class AccountWindowFixture : public ::testing::Test {
protected:
    virtual Text peerHostPort() const = 0;
    // The machine the program runs on: fresh temporary folders unless a test says otherwise.
    virtual AppEnvironment environment() const { return testEnvironment(folders, peerHostPort()); }

    // Creates the main window, which prepares the login window for start-up. Its own start-up
    // sequence is kept out of the way.
    void createMainWindow() {
        auto scripted = std::make_unique<ScriptedDialogs>();
        dialogs = scripted.get();
        window = std::make_unique<MainWindow>(state, environment(), std::move(scripted));
        window->initTimer()->stop();
    }
    // Ends this run of the program and starts the next one on the same Documents folder.
    void restart() {
        window.reset();
        state = AppState();
        createMainWindow();
    }

    AccountWindow& account() { return *window->accountWindow(); }
    QLineEdit* edit(const char* name) { return control<QLineEdit>(name); }
    QCheckBox* checkBox(const char* name) { return control<QCheckBox>(name); }
    QPushButton* button(const char* name) { return control<QPushButton>(name); }
    QLabel* label(const char* name) { return control<QLabel>(name); }
    template <typename Control> Control* control(const char* name) {
        auto* found = account().findChild<Control*>(QString::fromUtf8(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QTimer* clock() { return account().findChild<QTimer*>(QStringLiteral("时钟1")); }

    void prepare(AccountMode mode) {
        const AppIdentity& identity = state.identity;
        account().prepareAccountWindow(mode, identity.productName, identity.appCode,
                                       identity.siteBase);
    }
    void type(const char* box, const QString& text) { edit(box)->setText(text); }
    void waitForRequest() {
        ASSERT_TRUE(waitUntil([&] { return !account().requestRunning(); }));
    }
    // Presses the confirm button and waits for the request it started, if any, to finish.
    void confirmAndWait() {
        button("注册登录按钮")->click();
        waitForRequest();
    }
    void tick() {
        QMetaObject::invokeMethod(clock(), "timeout", Qt::DirectConnection);
        waitForRequest();
    }

    std::filesystem::path savedPath(const Text& suffix) const {
        return std::filesystem::path(QFile::encodeName(folders.documents.path()).toStdString()) /
               savedFileName(productName, suffix);
    }
    void writeSavedCredentials(const Text& text, std::string_view key = "Qelvarn") {
        ASSERT_TRUE(
            saveReadOnlyFile(savedPath(savedCredentialsSuffix()), encryptSavedFile(text, key)));
    }
    void writeLoginSettings(const Text& text) {
        ASSERT_TRUE(saveReadOnlyFile(savedPath(loginSettingsSuffix()), text));
    }
    // The decrypted saved credentials; empty when missing or unreadable.
    Text savedCredentials() const {
        const auto file = readWholeFile(savedPath(savedCredentialsSuffix()));
        return file ? decryptSavedFile(*file, "Qelvarn") : Text();
    }
    std::optional<Text> loginSettings() const {
        return readWholeFile(savedPath(loginSettingsSuffix()));
    }

    std::vector<QString> boxTitles() const {
        std::vector<QString> titles;
        for (const RecordedBox& box : dialogs->boxes) {
            titles.push_back(box.title);
        }
        return titles;
    }

    TestFolders folders;
    AppState state;
    ScriptedDialogs* dialogs = nullptr;
    std::unique_ptr<MainWindow> window;
};

// The login window against a scripted peer.
class AccountFixture : public AccountWindowFixture {
protected:
    ~AccountFixture() override {
        // The window waits for a running request; the peer must still answer it.
        server.release();
        window.reset();
    }

    Text peerHostPort() const override { return server.hostPort(); }

    // Logs in through the window in login mode with a scripted "ok".
    void logIn(const QString& accountText, const QString& password) {
        server.queueReply(loginPath, "ok*欢迎回来");
        prepare(AccountMode::login);
        type("账号编辑框", accountText);
        type("密码编辑框", password);
        confirmAndWait();
        ASSERT_TRUE(state.login.loggedIn());
    }

    ScriptedHttpServer server;
};

} // namespace velmora::testing
