#include "platform/dialogs.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>

namespace velmora {

bool QtDialogs::showMessage(DialogIcon icon, const QString& title, const QString& text,
                            DialogButtons buttons) {
    const auto boxIcon = icon == DialogIcon::information ? QMessageBox::Information
                         : icon == DialogIcon::stop      ? QMessageBox::Critical
                                                         : QMessageBox::Question;
    const auto standardButtons = buttons == DialogButtons::yesNo      ? QMessageBox::Yes | QMessageBox::No
                                 : buttons == DialogButtons::okCancel ? QMessageBox::Ok | QMessageBox::Cancel
                                                                      : QMessageBox::Ok;
    QMessageBox box(boxIcon, title, text, standardButtons, m_owner);
    const int answer = box.exec();
    return answer == QMessageBox::Yes || answer == QMessageBox::Ok;
}

void QtDialogs::openInBrowser(const QString& address) {
    if (!address.isEmpty()) {
        QDesktopServices::openUrl(QUrl(address));
    }
}

QString QtDialogs::chooseSaveFile(const QString& title, const QString& suggestedPath,
                                  const QString& filter) {
    return QFileDialog::getSaveFileName(m_owner, title, suggestedPath, filter);
}

} // namespace velmora
