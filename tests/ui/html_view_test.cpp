#include "net/encoding.h"
#include "support/scripted_http_server.h"
#include "ui/main/html_view.h"

#include <QSignalSpy>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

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
    QTest::qWait(200); // let the older reply arrive, to be dropped
    EXPECT_EQ(finished.size(), 1);
    EXPECT_EQ(view.address(), server.address("/utf8"));
    EXPECT_TRUE(view.toPlainText().contains(QStringLiteral("上期预测")));
    EXPECT_FALSE(view.toPlainText().contains(QStringLiteral("older page")));
}

TEST(HtmlView, AViewClosedDuringALoadIsLeftAlone) {
    PageServer server;
    auto view = std::make_unique<HtmlView>();
    view->navigate(server.address("/held"));
    ASSERT_TRUE(server.waitForHeldRequest());
    view.reset();
    server.release();
    ASSERT_TRUE(server.waitForHeldAnswer());
    QTest::qWait(200); // the finished load finds no view and is dropped
    SUCCEED();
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

} // namespace
} // namespace velmora
