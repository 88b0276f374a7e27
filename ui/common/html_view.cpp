#include "ui/common/html_view.h"

#include "net/html_page.h"
#include "net/http_client.h"
#include "net/qt_text.h"
#include "platform/task.h"

#include <QEvent>
#include <QImage>
#include <QCoreApplication>
#include <QWindow>

#include <atomic>
#include <utility>
#include <system_error>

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

QEvent::Type showWaitingPageEvent() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

QString smallNote(const QString& text) {
    return QStringLiteral("<p style=\"color:#808080; font-size:12px;\">%1</p>")
        .arg(text.toHtmlEscaped());
}

} // namespace

HtmlView::HtmlView(QWidget* parent) : QTextBrowser(parent) {
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &HtmlView::followLink);
}

QString HtmlView::failureNote() {
    return QStringLiteral("页面暂时无法打开，请稍后再试。");
}

void HtmlView::navigate(const QString& address) {
    m_address = address;
    const quint64 generation = ++m_generation;
    m_loading = true;
    setHtml(smallNote(QStringLiteral("正在载入…")));
    m_load.cancel(); // its page would be dropped anyway
    try {
        m_load = Task::start(
            *this,
            [url = fromQString(address)](const CancelToken& cancel) {
                return loadPage(url, *cancel.flag());
            },
            [this, generation](const LoadedPage& page) {
                showReply(generation, page.html, page.ok);
            });
    } catch (const std::system_error&) {
        showReply(generation, QString(), false);
    }
}

void HtmlView::showDrawnPage(const QString& html) {
    ++m_generation; // a page still arriving is dropped
    m_load.cancel();
    m_address.clear();
    m_loading = false;
    setHtml(html);
}

void HtmlView::showReply(quint64 generation, const QString& html, bool ok) {
    if (generation != m_generation) {
        return; // a newer navigate() has taken over
    }
    if (windowAwaitsFirstFrame()) {
        showAfterFirstFrame({generation, html, ok});
        return;
    }
    m_loading = false;
    setHtml(ok ? html : smallNote(failureNote()));
    emit loadFinished(ok);
}

bool HtmlView::windowAwaitsFirstFrame() const {
    const QWindow* handle = window()->windowHandle();
    return window()->isVisible() && handle != nullptr && !handle->isExposed();
}

// The page is kept until the window is exposed, and shown once the frame that exposure paints is
// out; the view still counts as loading meanwhile. A newer page replaces a kept one.
void HtmlView::showAfterFirstFrame(ArrivedPage page) {
    if (!m_waitingForFrame) {
        window()->windowHandle()->installEventFilter(this);
    }
    m_waitingForFrame = std::move(page);
}

bool HtmlView::eventFilter(QObject* watched, QEvent* event) {
    auto* handle = qobject_cast<QWindow*>(watched);
    if (handle != nullptr && event->type() == QEvent::Expose && handle->isExposed() &&
        m_waitingForFrame) {
        handle->removeEventFilter(this);
        // At low priority, so it comes after everything the exposure sets off: the frame first.
        QCoreApplication::postEvent(this, new QEvent(showWaitingPageEvent()),
                                    Qt::LowEventPriority);
    }
    return QTextBrowser::eventFilter(watched, event);
}

bool HtmlView::event(QEvent* event) {
    if (event->type() != showWaitingPageEvent()) {
        return QTextBrowser::event(event);
    }
    if (const std::optional<ArrivedPage> page = std::exchange(m_waitingForFrame, {})) {
        showReply(page->generation, page->html, page->ok);
    }
    return true;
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
