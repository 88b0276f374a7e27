#pragma once
// An HTML view that loads its page through the program's own HTTP client, off the GUI thread,
// and renders it. A newer navigate() supersedes a load still under way; a page that cannot be
// loaded leaves a short note in the view. Each load is a task of the view (platform/task.h): a
// view that goes, or starts another load, gives up its load and is never told its result, and
// a close or SIGTERM gives up every load. A page that arrives while the view's window is shown
// but not yet on screen waits for the window's first frame: laying it out first would hold that
// frame up.
#include "platform/cancel_token.h"

#include <QTextBrowser>

#include <optional>

namespace velmora {

class HtmlView : public QTextBrowser {
    Q_OBJECT

public:
    explicit HtmlView(QWidget* parent = nullptr);

    // Starts loading the page at the address; the view shows it when it arrives.
    void navigate(const QString& address);
    QString address() const { return m_address; }
    // Shows a page the program drew itself, in place of any page still loading.
    void showDrawnPage(const QString& html);
    bool isLoading() const { return m_loading; }

    static QString failureNote();

signals:
    void loadFinished(bool ok);

protected:
    // Pages come from the service: nothing they name is read from local files or fetched on
    // the GUI thread while a page is laid out. Only data: resources are read (from the page
    // itself); images elsewhere are not shown.
    QVariant loadResource(int type, const QUrl& name) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct ArrivedPage {
        quint64 generation = 0;
        QString html;
        bool ok = false;
    };

    void showReply(quint64 generation, const QString& html, bool ok);
    bool windowAwaitsFirstFrame() const;
    void showAfterFirstFrame(ArrivedPage page);
    void followLink(const QUrl& link);

    CancelToken m_load; // the current load's, to give it up
    quint64 m_generation = 0;
    QString m_address;
    bool m_loading = false;
    std::optional<ArrivedPage> m_waitingForFrame;
};

} // namespace velmora
