#pragma once
// Message boxes and the default browser, behind one seam so tests can script them.
#include <QString>
#include <QStringList>

#include <memory>

class QMessageBox;
class QUrl;
class QWidget;

namespace velmora {

enum class DialogIcon { information, stop, question };
enum class DialogButtons { ok, yesNo, okCancel };

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Shows a modal box; true when the member chose Yes or OK.
    virtual bool showMessage(DialogIcon icon, const QString& title, const QString& text,
                             DialogButtons buttons) = 0;
    virtual void openInBrowser(const QString& address) = 0;
    // Asks where to save a file, starting at `suggestedPath`; `filter` as the file dialog takes
    // it ("PNG 图片 (*.png)"). Empty when the member cancels, or where no dialog can be shown.
    virtual QString chooseSaveFile(const QString& title, const QString& suggestedPath,
                                   const QString& filter) {
        Q_UNUSED(title);
        Q_UNUSED(suggestedPath);
        Q_UNUSED(filter);
        return {};
    }
    // Asks which file to open, starting in `folder`; empty as above.
    virtual QString chooseOpenFile(const QString& title, const QString& folder,
                                   const QString& filter) {
        Q_UNUSED(title);
        Q_UNUSED(folder);
        Q_UNUSED(filter);
        return {};
    }

    void information(const QString& title, const QString& text) {
        showMessage(DialogIcon::information, title, text, DialogButtons::ok);
    }
    void stop(const QString& title, const QString& text) {
        showMessage(DialogIcon::stop, title, text, DialogButtons::ok);
    }
    bool askYesNo(DialogIcon icon, const QString& title, const QString& text) {
        return showMessage(icon, title, text, DialogButtons::yesNo);
    }
    bool askOkCancel(const QString& title, const QString& text) {
        return showMessage(DialogIcon::question, title, text, DialogButtons::okCancel);
    }
};

// The real boxes, parented to the owner window, and QDesktopServices for the browser. Texts
// often come from the service, so a box shows its text as plain text, whatever it looks like,
// and only http and https addresses are ever handed to the desktop.
class QtDialogs final : public Dialogs {
public:
    explicit QtDialogs(QWidget* owner) : m_owner(owner) {}
    bool showMessage(DialogIcon icon, const QString& title, const QString& text,
                     DialogButtons buttons) override;
    void openInBrowser(const QString& address) override;
    QString chooseSaveFile(const QString& title, const QString& suggestedPath,
                           const QString& filter) override;
    QString chooseOpenFile(const QString& title, const QString& folder,
                           const QString& filter) override;

    // The box showMessage shows, not yet shown.
    static std::unique_ptr<QMessageBox> createBox(QWidget* owner, DialogIcon icon,
                                                  const QString& title, const QString& text,
                                                  DialogButtons buttons);
    // An absolute http or https address with a host: the only kind opened in the browser.
    static bool isWebAddress(const QUrl& address);

private:
    QWidget* m_owner;
};

} // namespace velmora
