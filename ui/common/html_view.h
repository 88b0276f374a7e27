#pragma once
// An HTML view that loads its page through the program's own HTTP client, off the GUI thread,
// and renders it. A newer navigate() supersedes a load still under way; a page that cannot be
// loaded leaves a short note in the view. The load threads belong to the application object,
// which gives up their transfers and waits for the threads when it goes; a view that goes first,
// or starts another load, gives up its load and is never told its result.
#include <QTextBrowser>

#include <atomic>
#include <memory>

namespace velmora {

class HtmlView : public QTextBrowser {
    Q_OBJECT

public:
    explicit HtmlView(QWidget* parent = nullptr);
    ~HtmlView() override;

    // Starts loading the page at the address; the view shows it when it arrives.
    void navigate(const QString& address);
    QString address() const { return m_address; }
    // Shows a page the program drew itself, in place of any page still loading.
    void showDrawnPage(const QString& html);
    bool isLoading() const { return m_loading; }

    static QString failureNote();
    // The object name of the application's child that runs every view's loads; the application
    // deletes it as it goes, giving up the loads still running.
    static constexpr const char* pageLoaderName = "velmoraPageLoader";

signals:
    void loadFinished(bool ok);

protected:
    // Pages come from the service: nothing they name is read from local files or fetched on
    // the GUI thread while a page is laid out. Only data: resources are read (from the page
    // itself); images elsewhere are not shown.
    QVariant loadResource(int type, const QUrl& name) override;
    // A finished load's page arrives as a posted event.
    void customEvent(QEvent* event) override;

private:
    struct Mailbox;
    void showReply(quint64 generation, const QString& html, bool ok);
    void followLink(const QUrl& link);
    void giveUpLoad();

    std::shared_ptr<Mailbox> m_mailbox;
    std::shared_ptr<std::atomic<bool>> m_loadCancelled; // the current load's, set to give it up
    quint64 m_generation = 0;
    QString m_address;
    bool m_loading = false;
};

} // namespace velmora
