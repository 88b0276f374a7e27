#pragma once
// The small window in which a member logs in or changes the password. It also owns the member's
// session: the account requests, the periodic verification, logout and the saved login.
#include "account/account_identity.h"
#include "account/account_request_rules.h"
#include "account/saved_login.h"
#include "protocol/encoding.h"

#include <QWidget>

#include <atomic>
#include <filesystem>
#include <optional>
#include <string_view>
#include <thread>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace velmora {

class AppContext;

enum class AccountMode { login, changePassword, startup };

class AccountWindow : public QWidget {
    Q_OBJECT

public:
    // Designed geometry; the size is the client area's.
    static constexpr int designedLeft = 50;
    static constexpr int designedTop = 50;
    static constexpr int designedWidth = 483;
    static constexpr int designedHeight = 391;
    static constexpr int verificationPeriodMs = 10000;
    static constexpr int accountMaxBytes = 6;
    static constexpr int passwordMaxBytes = 5;

    // Created hidden, owned by `owner` (the main window). Its going gives up a running account
    // request (a task of this window); the reply is dropped.
    AccountWindow(QWidget& owner, AppContext& context);

    // Refills AccountIdentity, then lays the window out for the mode and shows it, or, at
    // start-up, restores the saved login and starts the automatic login when it is switched on.
    void prepareAccountWindow(AccountMode mode, const Text& productName, const Text& appCode,
                              const Text& siteBase);
    // Back to the logged-out state: timer stopped, LoginState reset, display reset, draws
    // refetched.
    void logout();
    // LoginState from the texts as typed, then the member's past draws.
    void applyLogin(const Text& account, const Text& password);
    // Sends the request named by requestMode as a task (platform/task.h); the reply is acted on
    // here, on the window's thread. Does nothing while an earlier request is still running.
    void startAccountRequest();

    // The texts of 账号编辑框 and 密码编辑框, in GBK.
    Text accountText() const;
    Text passwordText() const;

    const AccountIdentity& accountIdentity() const { return m_identity; }
    RequestMode requestMode() const { return m_requestMode; }
    bool verificationActive() const { return m_verificationActive; }
    bool requestRunning() const { return m_requestRunning; }
    const LoginFlags& loginFlags() const { return m_loginFlags; }
    // 时钟1: the verification timer, running every 10 s while a member is logged in.
    QTimer* verificationTimer() const { return m_verificationTimer; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void showLoginMode();
    void showChangePasswordMode();
    void fitAndShow();
    void confirm();
    // Enter or Tab in one of the edit boxes.
    void onEditBoxKey(QLineEdit* box);

    void setRequestControlsEnabled(bool enabled);
    // Called on the window's thread with the task's reply.
    void finishAccountRequest(const Text& reply);
    void actOnAccountReply(RequestMode mode, const Text& replyText);
    void endSession();

    void loadSavedLogin();
    // The sentence for a member who was not told the file was saved; empty when it was.
    QString saveCredentials();
    void saveLoginSettings();
    // A saved-login file that could not be written: one line in this window, counted, logged.
    void showUnsavedLoginFile(bool written, const QString& notDone);
    void onAutoLoginClicked();
    void onRememberPasswordClicked();
    void forgetSavedPassword();
    void rememberLoggedInPassword();
    // Writes one saved file, making the Documents folder first when the machine has none.
    bool writeSavedFile(const std::filesystem::path& path, std::string_view bytes);
    bool writeSavedCredentials(const Text& account, const Text& password);
    // Empty when the platform names no Documents folder at all: nowhere to keep the files then.
    std::filesystem::path savedFilePath(const Text& suffix) const;

    AppContext& m_context;
    AccountIdentity m_identity;
    LoginFlags m_loginFlags;
    // The account and password of the current login, kept for "记住密码" ticked after it.
    std::optional<SavedCredentials> m_loggedInAs;
    RequestMode m_requestMode = RequestMode::none;
    bool m_verificationActive = false;
    bool m_requestRunning = false;
    RequestMode m_runningMode = RequestMode::none; // the mode of the running request

    QLabel* m_accountLabel = nullptr;              // 账号标签
    QLineEdit* m_accountEdit = nullptr;            // 账号编辑框
    QLabel* m_passwordLabel = nullptr;             // 密码标签
    QLineEdit* m_passwordEdit = nullptr;           // 密码编辑框
    QLabel* m_confirmLabel = nullptr;              // 确认密码标签
    QLineEdit* m_confirmEdit = nullptr;            // 确认密码编辑框
    QCheckBox* m_autoLoginBox = nullptr;           // 自动登录选择框
    QCheckBox* m_rememberPasswordBox = nullptr;    // 记住密码选择框
    QPushButton* m_changePasswordButton = nullptr; // 修改密码按钮
    QPushButton* m_confirmButton = nullptr;        // 注册登录按钮
    QLabel* m_footer = nullptr;                    // 版权标签
    QTimer* m_verificationTimer = nullptr;         // 时钟1
    QLabel* m_savedLoginLine = nullptr; // 登录资料保存状态标签, shown on a failure
    int m_unsavedLoginFiles = 0;

public:
    // Saved-login files that could not be written since the window was made.
    int unsavedLoginFiles() const { return m_unsavedLoginFiles; }
};

} // namespace velmora
