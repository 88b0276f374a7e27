#pragma once
// A main window with its wallet, pointed at a given service, with scripted message boxes.
#include "account/account_window.h"
#include "net/qt_text.h"
#include "net/request.h"
#include "support/scripted_dialogs.h"
#include "support/test_environment.h"
#include "ui/main/main_window.h"
#include "wallet/wallet_window.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

namespace velmora::testing {

class WalletShell {
public:
    explicit WalletShell(const Text& hostPort)
        : m_dialogs(new ScriptedDialogs), m_window(m_state, testEnvironment(m_folders, hostPort),
                                                   std::unique_ptr<Dialogs>(m_dialogs)) {
        // The start-up sequence talks to the service on its own; the wallet tests leave it out.
        m_window.initTimer()->stop();
    }

    AppState& state() { return m_state; }
    MainWindow& mainWindow() { return m_window; }
    WalletWindow& wallet() { return *m_window.walletWindow(); }
    ScriptedDialogs& dialogs() { return *m_dialogs; }

    template <typename Control = QWidget> Control* control(const QString& name) {
        auto* found = wallet().findChild<Control*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    QString text(const QString& name) {
        QWidget* widget = control(name);
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            return label->text();
        }
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            return edit->text();
        }
        return QString();
    }
    void setBox(const QString& name, const QString& value) {
        control<QLineEdit>(name)->setText(value);
    }
    void click(const QString& name) { control<QPushButton>(name)->click(); }
    QStringList detailLines() {
        QStringList lines;
        auto* list = control<QListWidget>(QStringLiteral("收益明细列表框"));
        for (int row = 0; row < list->count(); ++row) {
            lines << list->item(row)->text();
        }
        return lines;
    }

    // Fills the account window's edit boxes, whose texts identify the member to the wallet. A
    // box that is missing (renamed) is a fatal failure of the test.
    void enterCredentials(const QString& account, const QString& password) {
        auto* accountBox =
            m_window.accountWindow()->findChild<QLineEdit*>(QStringLiteral("账号编辑框"));
        auto* passwordBox =
            m_window.accountWindow()->findChild<QLineEdit*>(QStringLiteral("密码编辑框"));
        ASSERT_NE(accountBox, nullptr) << "账号编辑框";
        ASSERT_NE(passwordBox, nullptr) << "密码编辑框";
        accountBox->setText(account);
        passwordBox->setText(password);
    }
    // What a logged-in member's LoginState holds.
    void markLoggedIn(const QString& account, const QString& password) {
        m_state.login.accountParam = toRequestForm(fromQString(account));
        m_state.login.passwordParam = toRequestForm(fromQString(password));
    }

    // Shows the wallet and lets the refresh that the show asks for run to its end.
    void showWallet() {
        wallet().show();
        settle();
    }
    static void settle() {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

private:
    TestFolders m_folders;
    AppState m_state;
    ScriptedDialogs* m_dialogs; // owned by the main window
    MainWindow m_window;
};

} // namespace velmora::testing
