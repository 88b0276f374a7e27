/*
 * Loads each page that navigate asks for on a detached thread of its own, and hands the result
 * back to the GUI thread through a shared mailbox. Each navigate raises a generation number, so
 * only the latest call's reply is shown. A failed load shows the failure note. Clicked links are
 * followed only over http or https, and data: is the only kind of resource the page may name that
 * is read.
 */
#include "ui/main/html_view.h"

#include "net/http_client.h"
#include "net/qt_text.h"
#include "ui/main/html_page.h"

#include <QMetaObject>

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

LoadedPage loadPage(const Text& url) {
    HttpExchange exchange;
    const Text body = textOf(httpRequest(url, exchange));
    const int status = httpStatusOf(exchange.responseHeaders);
    // An empty body or a status of 400 or more is a failure: ok false and no html.
    if (body.empty() || status >= 400) {
        return {};
    }
    // GBK pages go through the program's own conversion; any other charset is taken as UTF-8.
    const QString html = pageCharset(exchange.responseHeaders, body) == PageCharset::gbk
                             ? toQString(body)
                             : QString::fromUtf8(body.data(), static_cast<qsizetype>(body.size()));
    return {html, true};
}

QString smallNote(const QString& text) {
    return QStringLiteral("<p style=\"color:#808080; font-size:12px;\">%1</p>")
        .arg(text.toHtmlEscaped());
}

} // namespace

// The loader threads outlive nothing but this box: a view that goes away clears `view` under
// the lock, so a finished load either reaches a live view or is dropped.
struct HtmlView::Mailbox {
    std::mutex mutex;
    // Null once the destructor has run; read and cleared only under the mutex.
    HtmlView* view = nullptr;
};

HtmlView::HtmlView(QWidget* parent) : QTextBrowser(parent), m_mailbox(std::make_shared<Mailbox>()) {
    m_mailbox->view = this;
    // Turned off so a click only raises anchorClicked and followLink decides, rather than
    // QTextBrowser loading the target itself.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &HtmlView::followLink);
}

HtmlView::~HtmlView() {
    const std::lock_guard lock(m_mailbox->mutex);
    m_mailbox->view = nullptr;
}

QString HtmlView::failureNote() {
    return QStringLiteral("页面暂时无法打开，请稍后再试。");
}

void HtmlView::navigate(const QString& address) {
    m_address = address;
    const quint64 generation = ++m_generation;
    m_loading = true;
    setHtml(smallNote(QStringLiteral("正在载入…")));
    try {
        // The thread holds its own share of the mailbox, so the box outlives the view; the address
        // is converted here, on the GUI thread.
        std::thread([mailbox = m_mailbox, generation, url = fromQString(address)] {
            LoadedPage page = loadPage(url);
            const std::lock_guard lock(mailbox->mutex);
            if (HtmlView* view = mailbox->view) {
                QMetaObject::invokeMethod(
                    view,
                    [view, generation, page = std::move(page)] {
                        view->showReply(generation, page.html, page.ok);
                    },
                    Qt::QueuedConnection);
            }
        }).detach();
    } catch (const std::system_error&) {
        // With no thread to run the load, the failure shows at once, and loadFinished(false) is
        // emitted before navigate returns.
        showReply(generation, QString(), false);
    }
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
    // Relative links resolve against the current page's address.
    const QUrl target = QUrl(m_address).resolved(link);
    const QString scheme = target.scheme();
    if (scheme == QStringLiteral("http") || scheme == QStringLiteral("https")) {
        navigate(target.toString());
    }
}

QVariant HtmlView::loadResource(int type, const QUrl& name) {
    if (name.scheme() == QStringLiteral("data")) {
        return QTextBrowser::loadResource(type, name);
    }
    return {};
}

} // namespace velmora
