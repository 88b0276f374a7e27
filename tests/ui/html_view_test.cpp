#include "platform/task.h"
#include "protocol/encoding.h"
#include "support/scripted_http_server.h"
#include "support/watched_fifo.h"
#include "ui/common/html_view.h"

#include <QSignalSpy>
#include <QTest>

#include <QCoreApplication>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace velmora {
namespace {

// Pages on 127.0.0.1: a UTF-8 page, a GBK page, a missing page, and a page held back until
// the test lets it go.
class PageServer : public testing::ScriptedHttpServer {
public:
    PageServer() {
        answer("/utf8",
               "<html><body><p>上期预测：<b style=\"color:red\">3</b> 5 7</p></body></html>");
        answer("/gbk", testing::ScriptedReply{
                           "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                           "charset=gb2312\"></head><body>" +
                               utf8ToGbk("命中两位") + "</body></html>",
                           "text/html"});
        answer("/missing",
               testing::ScriptedReply{"<html><body>Not Found</body></html>", "text/html", 404});
        answer("/held", "<html><body>older page</body></html>");
        hold("/held");
    }

    QString address(const char* path) const {
        return QString::fromStdString("http://" + hostPort() + path);
    }
    bool waitForHeldRequest() { return waitForRequests("/held", 1); }
    bool waitForHeldAnswer() { return waitForAnswers("/held", 1); }
};

// A port on which nothing listens: bound without listening, then closed again.
QString closedPortAddress() {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(socket, reinterpret_cast<sockaddr*>(&address), length);
    ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(socket);
    return QStringLiteral("http://127.0.0.1:%1/page").arg(ntohs(address.sin_port));
}

struct Load {
    bool finished = false;
    bool ok = false;
};

// Every load's task has ended: delivered, or dropped on the GUI thread.
bool everyLoadOver() {
    return QTest::qWaitFor([] { return Task::running() == 0; }, 20'000);
}

Load loadInto(HtmlView& view, const QString& address) {
    QSignalSpy finished(&view, &HtmlView::loadFinished);
    view.navigate(address);
    Load load;
    load.finished = finished.wait(20'000);
    load.ok = load.finished && finished.front().front().toBool();
    return load;
}

TEST(HtmlView, RendersAUtf8PageFetchedFromTheService) {
    PageServer server;
    HtmlView view;
    const Load load = loadInto(view, server.address("/utf8"));
    ASSERT_TRUE(load.finished);
    EXPECT_TRUE(load.ok);
    EXPECT_FALSE(view.isLoading());
    EXPECT_EQ(view.address(), server.address("/utf8"));
    EXPECT_TRUE(view.toPlainText().contains(QStringLiteral("上期预测：3 5 7")))
        << view.toPlainText().toStdString();
    EXPECT_TRUE(view.toHtml().contains(QStringLiteral("font-weight:700")));
}

TEST(HtmlView, RendersAPageDeclaredAsGb2312) {
    PageServer server;
    HtmlView view;
    ASSERT_TRUE(loadInto(view, server.address("/gbk")).ok);
    EXPECT_TRUE(view.toPlainText().contains(QStringLiteral("命中两位")))
        << view.toPlainText().toStdString();
}

TEST(HtmlView, AFailedLoadLeavesAFriendlyNote) {
    PageServer server;
    for (const QString& address : {server.address("/missing"), closedPortAddress()}) {
        HtmlView view;
        const Load load = loadInto(view, address);
        ASSERT_TRUE(load.finished) << address.toStdString();
        EXPECT_FALSE(load.ok);
        EXPECT_EQ(view.toPlainText().trimmed(), HtmlView::failureNote());
    }
}

// Notes what the view showed when its window's first frame was painted.
class FirstFrameWatch : public QObject {
public:
    explicit FirstFrameWatch(HtmlView& view) : m_view(view) {
        view.viewport()->installEventFilter(this);
    }
    bool painted() const { return m_painted; }
    QString shownThen() const { return m_shownThen; }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            m_shownThen = m_view.toPlainText();
        }
        return false;
    }

private:
    HtmlView& m_view;
    bool m_painted = false;
    QString m_shownThen;
};

// A page already fetched when its window is shown is laid out after the window's first frame,
// which laying it out would hold up; the view still reports it as loading until then.
TEST(HtmlView, APageArrivingBeforeTheFirstFrameIsLaidOutAfterIt) {
    PageServer server;
    QWidget window;
    window.resize(300, 200);
    auto* view = new HtmlView(&window);
    view->setGeometry(0, 0, 300, 200);
    const FirstFrameWatch watch(*view);
    QSignalSpy finished(view, &HtmlView::loadFinished);
    view->navigate(server.address("/utf8"));
    ASSERT_TRUE(server.waitForAnswers("/utf8", 1));
    // No event is handled meanwhile: the load's thread posts its page, and the window's exposure
    // comes after it. (Should the thread be slower than this pause, the page simply arrives after
    // the frame, and the order checked below holds all the same.)
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    window.show();
    ASSERT_TRUE(finished.wait(20'000));
    EXPECT_TRUE(watch.painted());
    EXPECT_FALSE(watch.shownThen().contains(QStringLiteral("上期预测")))
        << "the page was laid out before the first frame";
    EXPECT_TRUE(view->toPlainText().contains(QStringLiteral("上期预测")));
    EXPECT_FALSE(view->isLoading());
}

TEST(HtmlView, LoadsOffTheGuiThreadAndANewerNavigationWins) {
    PageServer server;
    HtmlView view;
    QSignalSpy finished(&view, &HtmlView::loadFinished);
    view.navigate(server.address("/held"));
    // navigate() returned while the server still holds the page back.
    ASSERT_TRUE(server.waitForHeldRequest());
    EXPECT_TRUE(view.isLoading());

    view.navigate(server.address("/utf8"));
    ASSERT_TRUE(finished.wait(20'000));
    server.release();
    ASSERT_TRUE(server.waitForHeldAnswer());
    ASSERT_TRUE(everyLoadOver()); // the older load too, its page dropped
    EXPECT_EQ(finished.size(), 1);
    EXPECT_EQ(view.address(), server.address("/utf8"));
    EXPECT_TRUE(view.toPlainText().contains(QStringLiteral("上期预测")));
    EXPECT_FALSE(view.toPlainText().contains(QStringLiteral("older page")));
}

TEST(HtmlView, AViewClosedDuringALoadIsLeftAlone) {
    PageServer server;
    auto view = std::make_unique<HtmlView>();
    QSignalSpy finished(view.get(), &HtmlView::loadFinished);
    view->navigate(server.address("/held"));
    ASSERT_TRUE(server.waitForHeldRequest());
    view.reset();
    server.release();
    ASSERT_TRUE(server.waitForHeldAnswer());
    // The finished load finds no view and is dropped (a page shown in a deleted view would
    // fault under the sanitizers).
    EXPECT_TRUE(everyLoadOver());
    EXPECT_TRUE(finished.isEmpty());
}

// Accepts connections on 127.0.0.1, reads what comes and never answers; counts the clients
// that hang up. A client left to itself would wait for its 60 s low-speed time-out.
class SilentServer {
public:
    SilentServer() {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length);
        ::listen(m_listener, 8);
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~SilentServer() {
        m_stopping = true;
        m_thread.join();
        ::close(m_listener);
    }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    QString address() const { return QStringLiteral("http://127.0.0.1:%1/page").arg(m_port); }
    bool waitForConnections(std::size_t count) { return waitFor(m_connections, count); }
    bool waitForHangUps(std::size_t count) { return waitFor(m_hangUps, count); }

private:
    bool waitFor(const std::size_t& counter, std::size_t count) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(20), [&] { return counter >= count; });
    }

    void serve() {
        std::vector<pollfd> polled{{m_listener, POLLIN, 0}};
        while (!m_stopping) {
            if (::poll(polled.data(), polled.size(), 20) <= 0) {
                continue;
            }
            std::size_t hangUps = 0;
            for (std::size_t i = 1; i < polled.size(); ++i) {
                char buffer[4096];
                if (polled[i].revents != 0 && ::recv(polled[i].fd, buffer, sizeof buffer, 0) <= 0) {
                    ::close(polled[i].fd);
                    polled[i].fd = -1; // poll skips it from now on
                    ++hangUps;
                }
            }
            std::size_t accepted = 0;
            if ((polled[0].revents & POLLIN) != 0) {
                if (const int client = ::accept(m_listener, nullptr, nullptr); client >= 0) {
                    polled.push_back({client, POLLIN, 0});
                    ++accepted;
                }
            }
            const std::lock_guard lock(m_mutex);
            m_connections += accepted;
            m_hangUps += hangUps;
            m_changed.notify_all();
        }
        for (std::size_t i = 1; i < polled.size(); ++i) {
            if (polled[i].fd >= 0) {
                ::close(polled[i].fd);
            }
        }
    }

    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::size_t m_connections = 0;
    std::size_t m_hangUps = 0;
    std::thread m_thread;
};

TEST(HtmlView, AViewGivesUpALoadItNoLongerNeeds) {
    SilentServer silent;
    PageServer pages;

    auto closed = std::make_unique<HtmlView>();
    closed->navigate(silent.address());
    ASSERT_TRUE(silent.waitForConnections(1));
    closed.reset();
    EXPECT_TRUE(silent.waitForHangUps(1)) << "a closed view's load runs on";

    HtmlView moved;
    moved.navigate(silent.address());
    ASSERT_TRUE(silent.waitForConnections(2));
    ASSERT_TRUE(loadInto(moved, pages.address("/utf8")).ok);
    EXPECT_TRUE(silent.waitForHangUps(2)) << "a superseded load runs on";
}

// The application deletes its children as it goes, the task runner among them.
TEST(HtmlView, TheApplicationGoingDoesNotWaitForTheService) {
    PageServer server;
    HtmlView first;
    HtmlView second;
    first.navigate(server.address("/held"));
    second.navigate(server.address("/held"));
    ASSERT_TRUE(server.waitForRequests("/held", 2));
    auto* loader = QCoreApplication::instance()->findChild<QObject*>(
        QString::fromLatin1(Task::runnerName), Qt::FindDirectChildrenOnly);
    ASSERT_NE(loader, nullptr);

    // Should the loader wait for the service after all, the service answers in the end.
    std::promise<void> loaderGone;
    auto releaseInTheEnd =
        std::async(std::launch::async, [&server, gone = loaderGone.get_future()] {
            gone.wait_for(std::chrono::seconds(20));
            server.release();
        });
    delete loader;
    const bool answeredFirst = server.waitForAnswers("/held", 1, std::chrono::milliseconds(0));
    loaderGone.set_value();
    releaseInTheEnd.get();
    EXPECT_FALSE(answeredFirst) << "the loader waited for the held page";

    // Views live on and load again through a new loader.
    ASSERT_TRUE(loadInto(first, server.address("/utf8")).ok);
}

TEST(HtmlView, LinksNavigateWithinTheViewAndLocalFilesAreNeverRead) {
    PageServer server;
    HtmlView view;
    ASSERT_TRUE(loadInto(view, server.address("/utf8")).ok);
    QSignalSpy finished(&view, &HtmlView::loadFinished);
    emit view.anchorClicked(QUrl(QStringLiteral("/gbk")));
    ASSERT_TRUE(finished.wait(20'000));
    EXPECT_EQ(view.address(), server.address("/gbk"));

    emit view.anchorClicked(QUrl(QStringLiteral("file:///etc/hostname")));
    EXPECT_EQ(view.address(), server.address("/gbk"));
}

// A page that names a local file in every way a page can: the view reads none of them. The
// file is a named pipe, so reading it would block the window; the watcher notices any reader.
TEST(HtmlView, APageNamingLocalFilesReadsNone) {
    const testing::WatchedFifo fifo;
    const std::string fifoUrl = fifo.url().toStdString();
    const std::string fifoPath = fifo.path().toStdString();
    PageServer server;
    server.answer("/hostile",
                  "<html><head><link rel=\"stylesheet\" href=\"" + fifoUrl +
                      "\"></head><body style=\"background-image:url(" + fifoUrl +
                      ")\"><img src=\"" + fifoUrl + "\"><img src=\"" + fifoPath +
                      "\"><img src=\"qrc:/x.png\"><table background=\"" + fifoUrl +
                      "\"><tr><td>上期</td></tr></table><a href=\"javascript:alert(1)\">x</a>"
                      "<img src=\"data:image/png;base64,iVBORw0KGgo=\"></body></html>");
    HtmlView view;
    view.resize(246, 360);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_TRUE(loadInto(view, server.address("/hostile")).ok);
    view.grab(); // lays out and paints the whole page
    EXPECT_TRUE(view.toPlainText().contains(QStringLiteral("上期")));
    EXPECT_FALSE(fifo.opened()) << "the view read a local file the page names";
}

} // namespace
} // namespace velmora
