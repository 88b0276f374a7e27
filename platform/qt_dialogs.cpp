/*
 * Implements the dialog calls on Qt widgets. createBox builds a message box that showMessage runs
 * modally, the file pickers return the chosen path, and openInBrowser hands only http and https
 * addresses with a host to the desktop. Each dialog is parented to m_owner, so it stays over that
 * window.
 */
#include "platform/dialogs.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>

namespace velmora {

std::unique_ptr<QMessageBox> QtDialogs::createBox(QWidget* owner, DialogIcon icon,
                                                  const QString& title, const QString& text,
                                                  DialogButtons buttons) {
    // Any icon other than information or stop becomes the question icon.
    const auto boxIcon = icon == DialogIcon::information ? QMessageBox::Information
                         : icon == DialogIcon::stop      ? QMessageBox::Critical
                                                         : QMessageBox::Question;
    // Any value other than yesNo or okCancel falls back to a single OK button.
    const auto standardButtons =
        buttons == DialogButtons::yesNo      ? QMessageBox::Yes | QMessageBox::No
        : buttons == DialogButtons::okCancel ? QMessageBox::Ok | QMessageBox::Cancel
                                             : QMessageBox::Ok;
    // The text is left empty here and set below, only after the plain-text format is in place.
    auto box = std::make_unique<QMessageBox>(boxIcon, title, QString(), standardButtons, owner);
    // Set before the text: a text that looks like markup is never parsed, so it can name no
    // image or link that would be loaded.
    box->setTextFormat(Qt::PlainText);
    box->setText(text);
    return box;
}

bool QtDialogs::showMessage(DialogIcon icon, const QString& title, const QString& text,
                            DialogButtons buttons) {
    const std::unique_ptr<QMessageBox> box = createBox(m_owner, icon, title, text, buttons);
    const int answer = box->exec();
    // Yes and OK count as agreement; any other button returns false.
    return answer == QMessageBox::Yes || answer == QMessageBox::Ok;
}

bool QtDialogs::isWebAddress(const QUrl& address) {
    const QString scheme = address.scheme();
    return address.isValid() && !address.host().isEmpty() &&
           (scheme == QStringLiteral("http") || scheme == QStringLiteral("https"));
}

void QtDialogs::openInBrowser(const QString& address) {
    // In StrictMode a malformed address comes out invalid instead of being repaired, so
    // isWebAddress rejects it. Anything that is not an http or https address with a host, such as
    // a file address, is ignored silently.
    const QUrl url(address, QUrl::StrictMode);
    if (isWebAddress(url)) {
        QDesktopServices::openUrl(url);
    }
}

QString QtDialogs::chooseSaveFile(const QString& title, const QString& suggestedPath,
                                  const QString& filter) {
    // An empty string means the member cancelled.
    return QFileDialog::getSaveFileName(m_owner, title, suggestedPath, filter);
}

QString QtDialogs::chooseOpenFile(const QString& title, const QString& folder,
                                  const QString& filter) {
    return QFileDialog::getOpenFileName(m_owner, title, folder, filter);
}

} // namespace velmora
