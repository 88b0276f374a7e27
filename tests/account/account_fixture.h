#pragma once
// A main window with its login window, talking to a scripted peer, with scripted message boxes
// and fresh Documents and program folders.
#include "account/account_window.h"
#include "account/saved_login.h"
#include "net/qt_text.h"
#include "net/request.h"
#include "platform/file_attributes.h"
#include "platform/saved_file_crypto.h"
#include "support/scripted_dialogs.h"
#include "support/test_environment.h"
#include "tests/account/scripted_account_server.h"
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

class AccountFixture : public ::testing::Test {
protected:
    ~AccountFixture() override {
        // The window waits for a running request; the peer must still answer it.
        server.release();
        window.reset();
    }

    // Creates the main window, which prepares the login window for start-up. Its own start-up
    // sequence is kept out of the way.
    void createMainWindow() {
        auto scripted = std::make_unique<ScriptedDialogs>();
        dialogs = scripted.get();
        window = std::make_unique<MainWindow>(state, testEnvironment(folders, server.hostPort()),
                                              std::move(scripted));
        window->initTimer()->stop();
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
    // Presses the confirm button and waits for the request it started, if any, to finish.
    void confirmAndWait() {
        button("注册登录按钮")->click();
        ASSERT_TRUE(waitUntil([&] { return !account().requestRunning(); }));
    }
    void tick() {
        QMetaObject::invokeMethod(clock(), "timeout", Qt::DirectConnection);
        ASSERT_TRUE(waitUntil([&] { return !account().requestRunning(); }));
    }
    // Logs in through the window in login mode with a scripted "ok".
    void logIn(const QString& accountText, const QString& password) {
        server.queueReply(ScriptedAccountServer::loginPath, "ok*欢迎回来");
        prepare(AccountMode::login);
        type("账号编辑框", accountText);
        type("密码编辑框", password);
        confirmAndWait();
        ASSERT_TRUE(state.login.loggedIn());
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

    ScriptedAccountServer server;
    TestFolders folders;
    AppState state;
    ScriptedDialogs* dialogs = nullptr;
    std::unique_ptr<MainWindow> window;
};

} // namespace velmora::testing
