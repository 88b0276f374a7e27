#include "ui/common/html_view.h"

#include "net/html_page.h"
#include "net/http_client.h"
#include "net/qt_text.h"
#include "platform/posted_events.h"

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QPointer>

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace velmora {

namespace {

// What a finished load hands back to the view.
struct LoadedPage {
    QString html;
    bool ok = false;
};

LoadedPage loadPage(const Text& url, const std::atomic<bool>& cancelled) {
    HttpExchange exchange;
    exchange.cancelled = &cancelled;
    exchange.logArea = NetLogArea::page;
    const Text body = textOf(httpRequest(url, exchange));
    if (body.empty() || exchange.status >= 400) {
        return {};
    }
    const QString html = pageCharset(exchange.responseHeaders, body) == PageCharset::gbk
                             ? toQString(body)
                             : QString::fromUtf8(body.data(), static_cast<qsizetype>(body.size()));
    return {html, true};
}

QString smallNote(const QString& text) {
    return QStringLiteral("<p style=\"color:#808080; font-size:12px;\">%1</p>")
        .arg(text.toHtmlEscaped());
}

// A load reports to the GUI thread by posted events only (platform/posted_events.h): the queue
// orders everything the load wrote before what the GUI thread reads, and an event is deleted on
// the GUI thread, once delivered or with its receiver.
QEvent::Type pageArrivedType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

QEvent::Type loadOverType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

struct PageArrived final : QEvent {
    PageArrived(quint64 generation, LoadedPage page)
        : QEvent(pageArrivedType()), generation(generation), page(std::move(page)) {}
    quint64 generation;
    LoadedPage page;
};

// Every page load of the process runs on a thread of its own that this object owns. It lives
// as a child of the application object, so it goes when the application does, before the
// program's statics and the libraries' exit handlers: its destructor gives up the transfers still
// running and waits for their threads, so closing the program never waits on a slow service.
// A view never waits for a load; it gives up the one it no longer needs and stops listening.
class PageLoads final : public QObject {
public:
    using CancelFlag = std::shared_ptr<std::atomic<bool>>;

    explicit PageLoads(QObject* application) : QObject(application) {
        setObjectName(QString::fromLatin1(HtmlView::pageLoaderName));
    }
    ~PageLoads() override {
        std::list<Load> running;
        {
            const std::lock_guard lock(m_mutex);
            running.swap(m_running);
        }
        for (const Load& load : running) {
            load.cancelled->store(true);
        }
        running.clear(); // joins each thread
    }
    PageLoads(const PageLoads&) = delete;
    PageLoads& operator=(const PageLoads&) = delete;

    static PageLoads& ofApplication() {
        static QPointer<PageLoads> loads;
        if (loads.isNull()) {
            loads = new PageLoads(QCoreApplication::instance());
        }
        return *loads;
    }

    // Runs `load` on a new thread and returns the flag that tells it to give up. Throws
    // std::system_error when no thread can be had.
    CancelFlag start(std::function<void(const std::atomic<bool>& cancelled)> load) {
        reapFinished();
        auto finished = std::make_shared<std::atomic<bool>>(false);
        auto cancelled = std::make_shared<std::atomic<bool>>(false);
        std::jthread thread([this, finished, cancelled, load = std::move(load)] {
            load(*cancelled);
            finished->store(true);
            // Joins this thread soon, rather than at the next load.
            postFromWorker(this, new QEvent(loadOverType()));
        });
        const std::lock_guard lock(m_mutex);
        m_running.push_back({std::move(thread), std::move(finished), cancelled});
        return cancelled;
    }

protected:
    void customEvent(QEvent* event) override {
        receivePostedEvent(event);
        if (event->type() == loadOverType()) {
            reapFinished();
        }
    }

private:
    struct Load {
        std::jthread thread;
        std::shared_ptr<std::atomic<bool>> finished;
        CancelFlag cancelled;
    };

    // Joins the threads whose load is over; each has at most its last statement left to run.
    void reapFinished() {
        std::list<Load> over;
        {
            const std::lock_guard lock(m_mutex);
            for (auto it = m_running.begin(); it != m_running.end();) {
                const auto next = std::next(it);
                if (it->finished->load()) {
                    over.splice(over.end(), m_running, it);
                }
                it = next;
            }
        }
    }

    std::mutex m_mutex;
    std::list<Load> m_running;
};

} // namespace

// What a load hands its result through: a view that goes away clears `view` under the lock,
// so a finished load either reaches a live view or is dropped.
struct HtmlView::Mailbox {
    std::mutex mutex;
    HtmlView* view = nullptr;
};

HtmlView::HtmlView(QWidget* parent) : QTextBrowser(parent), m_mailbox(std::make_shared<Mailbox>()) {
    m_mailbox->view = this;
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &HtmlView::followLink);
}

HtmlView::~HtmlView() {
    giveUpLoad();
    const std::lock_guard lock(m_mailbox->mutex);
    m_mailbox->view = nullptr;
}

void HtmlView::giveUpLoad() {
    if (m_loadCancelled) {
        m_loadCancelled->store(true);
        m_loadCancelled.reset();
    }
}

QString HtmlView::failureNote() {
    return QStringLiteral("页面暂时无法打开，请稍后再试。");
}

void HtmlView::navigate(const QString& address) {
    m_address = address;
    const quint64 generation = ++m_generation;
    m_loading = true;
    setHtml(smallNote(QStringLiteral("正在载入…")));
    giveUpLoad(); // its page would be dropped anyway
    try {
        m_loadCancelled = PageLoads::ofApplication().start(
            [mailbox = m_mailbox, generation,
             url = fromQString(address)](const std::atomic<bool>& cancelled) {
                LoadedPage page = loadPage(url, cancelled);
                if (cancelled.load()) {
                    return; // nobody waits for it any more
                }
                const std::lock_guard lock(mailbox->mutex);
                if (HtmlView* view = mailbox->view) {
                    postFromWorker(view, new PageArrived(generation, std::move(page)));
                }
            });
    } catch (const std::system_error&) {
        showReply(generation, QString(), false);
    }
}

void HtmlView::customEvent(QEvent* event) {
    receivePostedEvent(event);
    if (event->type() == pageArrivedType()) {
        const auto* arrived = static_cast<const PageArrived*>(event);
        showReply(arrived->generation, arrived->page.html, arrived->page.ok);
        return;
    }
    QTextBrowser::customEvent(event);
}

void HtmlView::showDrawnPage(const QString& html) {
    ++m_generation; // a page still arriving is dropped
    giveUpLoad();
    m_address.clear();
    m_loading = false;
    setHtml(html);
}

void HtmlView::showReply(quint64 generation, const QString& html, bool ok) {
    if (generation != m_generation) {
        return; // a newer navigate() has taken over
    }
    m_loading = false;
    setHtml(ok ? html : smallNote(failureNote()));
    emit loadFinished(ok);
}

void HtmlView::followLink(const QUrl& link) {
    const QUrl target = QUrl(m_address).resolved(link);
    const QString scheme = target.scheme();
    if (scheme == QStringLiteral("http") || scheme == QStringLiteral("https")) {
        navigate(target.toString());
    }
}

QVariant HtmlView::loadResource(int type, const QUrl& name) {
    if (name.scheme() == QStringLiteral("data")) {
        return QTextBrowser::loadResource(type, name); // the document decodes it from the page
    }
    if (type == QTextDocument::ImageResource) {
        // An image that fails to decode makes the document read the image's address as a file
        // name; a blank image stands in for every image the page does not carry itself.
        static const QImage blank = [] {
            QImage image(1, 1, QImage::Format_ARGB32);
            image.fill(Qt::transparent);
            return image;
        }();
        return blank;
    }
    // An empty resource, not an invalid one: on an invalid one the document goes on to read the
    // address as a local file.
    return QByteArray();
}

} // namespace velmora
