// The saved login of the login window: the credentials file, the settings file and the two check
// boxes that decide what is restored at the next start.
#include "account/account_window.h"

#include "app/app_context.h"
#include "net/qt_text.h"
#include "platform/file_attributes.h"
#include "platform/save_failure_text.h"
#include "platform/saved_file_crypto.h"
#include "platform/storage_log.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>

#include <cerrno>
#include <optional>

namespace velmora {

namespace {

std::optional<Text> readSavedFile(const std::filesystem::path& path) {
    if (path.empty() || !fileExists(path)) {
        return std::nullopt;
    }
    return readWholeFile(path).value_or(Text());
}

} // namespace

std::filesystem::path AccountWindow::savedFilePath(const Text& suffix) const {
    const QString& folder = m_context.environment().documentsFolder;
    if (folder.isEmpty()) {
        return {};
    }
    return std::filesystem::path(QFile::encodeName(folder).toStdString()) /
           savedFileName(m_identity.productName, suffix);
}

void AccountWindow::loadSavedLogin() {
    std::optional<Text> credentials = readSavedFile(savedFilePath(savedCredentialsSuffix()));
    if (credentials) {
        // A file that is not ours, was written under another key or was changed yields nothing.
        credentials =
            textOf(decryptSavedFile(*credentials, m_context.environment().credentialsKey));
    }
    const std::optional<Text> settings = readSavedFile(savedFilePath(loginSettingsSuffix()));

    SavedLoginView view{accountText(), passwordText(), m_autoLoginBox->isChecked(),
                        m_rememberPasswordBox->isChecked(), m_loginFlags};
    view = restoreSavedLogin(std::move(view), credentials, settings);
    m_accountEdit->setText(toQString(view.account));
    m_passwordEdit->setText(toQString(view.password));
    m_autoLoginBox->setChecked(view.autoLoginChecked);
    m_rememberPasswordBox->setChecked(view.rememberPasswordChecked);
    m_loginFlags = view.flags;
}

bool AccountWindow::writeSavedFile(const std::filesystem::path& path, std::string_view bytes) {
    makeOwnerOnlyFolder(path.parent_path());
    return saveReadOnlyFile(path, bytes);
}

bool AccountWindow::writeSavedCredentials(const Text& account, const Text& password) {
    const std::filesystem::path path = savedFilePath(savedCredentialsSuffix());
    if (path.empty()) {
        return false;
    }
    const std::string file = encryptSavedFile(credentialsText(account, password),
                                              m_context.environment().credentialsKey);
    return !file.empty() && writeSavedFile(path, file);
}

// The password is kept only when the member asked for it; the account is always kept.
QString AccountWindow::saveCredentials() {
    const Text password = m_rememberPasswordBox->isChecked() ? passwordText() : Text();
    const bool written = writeSavedCredentials(accountText(), password) ||
                         savedFilePath(savedCredentialsSuffix()).empty();
    showUnsavedLoginFile(written, QStringLiteral("登录信息未保存"));
    return written ? QString() : m_savedLoginLine->text();
}

void AccountWindow::saveLoginSettings() {
    const std::filesystem::path path = savedFilePath(loginSettingsSuffix());
    if (!path.empty()) {
        showUnsavedLoginFile(writeSavedFile(path, loginSettingsText(m_loginFlags)),
                             QStringLiteral("登录设置未保存"));
    }
}

// Saved in the background of a login or a click: never a box of its own. The line stays until
// a later save of the files succeeds.
void AccountWindow::showUnsavedLoginFile(bool written, const QString& notDone) {
    const int writeError = errno;
    if (written) {
        m_savedLoginLine->hide();
        return;
    }
    ++m_unsavedLoginFiles;
    const QString sentence = notSavedSentence(writeFailureOfErrno(writeError), notDone);
    qCWarning(storageLog).noquote() << sentence;
    m_savedLoginLine->setText(sentence);
    m_savedLoginLine->show();
}

void AccountWindow::onAutoLoginClicked() {
    const LoginChoices choices =
        afterAutoLoginClicked(m_autoLoginBox->isChecked(), m_rememberPasswordBox->isChecked());
    m_rememberPasswordBox->setChecked(choices.rememberPasswordChecked);
    m_loginFlags = choices.flags;
    saveLoginSettings();
    if (choices.rememberPasswordChecked) {
        rememberLoggedInPassword();
    }
}

void AccountWindow::onRememberPasswordClicked() {
    const LoginChoices choices = afterRememberPasswordClicked(m_autoLoginBox->isChecked(),
                                                              m_rememberPasswordBox->isChecked());
    m_autoLoginBox->setChecked(choices.autoLoginChecked);
    m_loginFlags = choices.flags;
    saveLoginSettings();
    if (choices.rememberPasswordChecked) {
        rememberLoggedInPassword();
    } else {
        forgetSavedPassword();
    }
}

// A member who ticks "记住密码" (or "自动登陆") after logging in without it expects the next start
// to restore the login; the file written at that login holds no password, so it is written again
// with the password of the login, whatever the boxes hold by now.
void AccountWindow::rememberLoggedInPassword() {
    if (m_loggedInAs) {
        showUnsavedLoginFile(writeSavedCredentials(m_loggedInAs->account, m_loggedInAs->password),
                             QStringLiteral("登录信息未保存"));
    }
}

// Giving up "记住密码" takes the password off the disk now, not at the next login.
void AccountWindow::forgetSavedPassword() {
    const std::filesystem::path path = savedFilePath(savedCredentialsSuffix());
    const std::optional<Text> file = readSavedFile(path);
    if (!file) {
        return;
    }
    const auto saved = parseCredentialsText(
        textOf(decryptSavedFile(*file, m_context.environment().credentialsKey)));
    if (saved && !saved->password.empty()) {
        writeSavedCredentials(saved->account, Text());
    }
}

} // namespace velmora
