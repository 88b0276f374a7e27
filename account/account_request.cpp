// The member's session: login, password change and verification requests, and logout.
//
// Only the transfer runs as a task off the GUI thread. The window's thread disables the controls
// and reads the boxes before it starts the task, and acts on the reply the task delivers, so
// every change to controls, LoginState, the timer and message boxes happens on the window's
// thread in order, and the worker never waits on a window that may be going away.
#include "account/account_window.h"

#include "app/app_context.h"
#include "net/qt_text.h"
#include "net/request.h"
#include "platform/task.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <utility>

namespace velmora {

namespace {

const QString networkErrorText = QStringLiteral("网络错误：请重试！");

} // namespace

void AccountWindow::startAccountRequest() {
    // One account request at a time: a tick of 时钟1 during a request is simply skipped.
    if (m_requestRunning || m_requestMode == RequestMode::none) {
        return;
    }
    m_requestRunning = true;
    m_runningMode = m_requestMode;
    setRequestControlsEnabled(false);
    const LoginState& login = m_context.state().login;
    const Text currentPassword = login.loggedIn() ? login.passwordParam : Text();
    const Text url = accountRequestUrl(m_runningMode, m_identity, accountText(), passwordText(),
                                       currentPassword);
    // The work touches nothing of the window; the reply comes back as the task's result.
    Task::start(
        *this,
        [url](const CancelToken& cancel) {
            return decodeReply(fetchUrlBytes(url, cancel.flag(), NetLogArea::account));
        },
        [this](const Text& reply) { finishAccountRequest(reply); });
}

void AccountWindow::finishAccountRequest(const Text& reply) {
    actOnAccountReply(m_runningMode, reply);
    setRequestControlsEnabled(true);
    m_requestRunning = false;
}

void AccountWindow::actOnAccountReply(RequestMode mode, const Text& replyText) {
    Dialogs& dialogs = m_context.dialogs();
    const AccountReply reply = judgeAccountReply(mode, replyText);
    const QString message = toQString(reply.message);
    switch (reply.action) {
    case ReplyAction::networkError:
        dialogs.stop(QStringLiteral("错误"), networkErrorText);
        break;
    case ReplyAction::nothing:
        break;
    case ReplyAction::loggedIn:
        hide();
        applyLogin(accountText(), passwordText());
        m_loggedInAs = SavedCredentials{accountText(), passwordText()};
        m_requestMode = RequestMode::verification;
        m_verificationTimer->start(verificationPeriodMs);
        m_verificationActive = true;
        if (const QString unsaved = saveCredentials(); unsaved.isEmpty()) {
            dialogs.information(QStringLiteral("已登陆"), message);
        } else {
            dialogs.information(QStringLiteral("已登陆"), message + QLatin1Char('\n') + unsaved);
        }
        break;
    case ReplyAction::passwordChanged:
        endSession();
        dialogs.information(QStringLiteral("已修改"), message);
        prepareAccountWindow(AccountMode::login, m_identity.productName, m_identity.appCode,
                             m_identity.siteBase);
        break;
    case ReplyAction::refused:
        endSession();
        dialogs.information(QStringLiteral("登陆失败"), message);
        break;
    case ReplyAction::failed:
        endSession();
        dialogs.information(QStringLiteral("修改失败"), message);
        break;
    }
}

// A logout caused by the service's answer also ends the verification.
void AccountWindow::endSession() {
    logout();
    m_verificationTimer->stop();
    m_verificationActive = false;
}

void AccountWindow::setRequestControlsEnabled(bool enabled) {
    for (QWidget* control : std::initializer_list<QWidget*>{
             m_accountEdit, m_passwordEdit, m_confirmEdit, m_autoLoginBox, m_rememberPasswordBox,
             m_changePasswordButton, m_confirmButton}) {
        control->setEnabled(enabled);
    }
}

void AccountWindow::applyLogin(const Text& account, const Text& password) {
    LoginState& login = m_context.state().login;
    login.accountParam = toRequestForm(account);
    login.passwordParam = toRequestForm(password);
    m_context.fetchPastDraws(login.accountParam, login.passwordParam, Text());
}

void AccountWindow::logout() {
    m_verificationTimer->stop();
    m_loggedInAs.reset();
    LoginState& login = m_context.state().login;
    login.setLoggedOut();
    m_context.showNoRecommendation();
    m_context.resetGrid();
    m_context.fillLibrarySelector();
    m_context.fetchPastDraws(login.accountParam, login.passwordParam, Text());
}

} // namespace velmora
