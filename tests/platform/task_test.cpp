// The one task type against a real HTTP server on 127.0.0.1: the result reaches the GUI thread,
// a give-up of every kind reaches the transfer (the server holds its reply back, so only the
// cancel can end the work), and a result whose context is gone is dropped.
#include "net/request.h"
#include "platform/task.h"
#include "support/scripted_http_server.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace velmora {
namespace {

using testing::ScriptedHttpServer;

constexpr int eventBoundMs = 20'000;

class Pages : public ScriptedHttpServer {
public:
    Pages() {
        answer("/page", "the page");
        answer("/held", "held page");
        hold("/held");
    }
    Text url(const char* path) const { return "http://" + hostPort() + path; }
};

bool allTasksOver() {
    return QTest::qWaitFor([] { return Task::running() == 0; }, eventBoundMs);
}

// Runs `act` on the GUI thread, from its event loop, once the server has `count` requests to
// `path`: inside a wait, that is where a close or a signal arrives.
void whenRequested(Pages& server, const std::string& path, std::size_t count,
                   std::function<void()> act) {
    auto* poll = new QTimer(QCoreApplication::instance());
    QObject::connect(poll, &QTimer::timeout, poll, [&server, path, count, poll, act] {
        if (server.requestsTo(path).size() >= count) {
            poll->deleteLater();
            poll->stop();
            act();
        }
    });
    poll->start(1);
}

TEST(Task, StartedWorkRunsOffTheGuiThreadAndItsResultArrivesOnIt) {
    Pages server;
    QObject context;
    QThread* workThread = nullptr;
    QThread* deliveryThread = nullptr;
    std::optional<Text> delivered;
    Task::start(
        context,
        [&workThread, url = server.url("/page")](const CancelToken& cancel) {
            workThread = QThread::currentThread();
            return decodeReply(fetchUrlBytes(url, cancel.flag()));
        },
        [&](const Text& reply) {
            deliveryThread = QThread::currentThread();
            delivered = reply;
        });
    ASSERT_TRUE(QTest::qWaitFor([&] { return delivered.has_value(); }, eventBoundMs));
    EXPECT_EQ(*delivered, "the page");
    EXPECT_EQ(deliveryThread, QCoreApplication::instance()->thread());
    EXPECT_NE(workThread, deliveryThread);
    EXPECT_TRUE(allTasksOver());
}

// Each way a started task is given up; the held reply never comes, so the work ends only
// because the cancel reached its transfer, and nothing is delivered.
struct GiveUpCase {
    const char* name;
    std::function<void(std::unique_ptr<QObject>& context, const CancelToken& token)> giveUp;
};

class StartedTaskGivenUp : public ::testing::TestWithParam<GiveUpCase> {};

TEST_P(StartedTaskGivenUp, TheTransferStopsAndNothingIsDelivered) {
    Pages server;
    auto context = std::make_unique<QObject>();
    QObject bystander; // another object's task runs on unless everything is given up
    bool delivered = false;
    const CancelToken token = Task::start(
        *context,
        [url = server.url("/held")](const CancelToken& cancel) {
            return fetchUrlBytes(url, cancel.flag());
        },
        [&delivered](const Bytes&) { delivered = true; });
    std::optional<Bytes> bystanderReply;
    Task::start(
        bystander,
        [url = server.url("/page")](const CancelToken& cancel) {
            return fetchUrlBytes(url, cancel.flag());
        },
        [&bystanderReply](const Bytes& reply) { bystanderReply = reply; });
    ASSERT_TRUE(server.waitForRequests("/held", 1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return bystanderReply.has_value(); }, eventBoundMs));

    GetParam().giveUp(context, token);
    EXPECT_TRUE(allTasksOver()) << "the held transfer ran on";
    EXPECT_FALSE(delivered);
    EXPECT_EQ(*bystanderReply, "the page");
}

INSTANTIATE_TEST_SUITE_P(
    Ways, StartedTaskGivenUp,
    ::testing::Values(
        GiveUpCase{"ByItsToken", [](auto&, const CancelToken& token) { token.cancel(); }},
        GiveUpCase{"ByItsContext", [](auto& context, auto&) { Task::giveUp(*context); }},
        GiveUpCase{"WithEveryTask", [](auto&, auto&) { Task::giveUpAll(); }},
        GiveUpCase{"ByItsContextGoing", [](auto& context, auto&) { context.reset(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The work pays no heed to the cancel here: the result comes, and finds its context gone.
TEST(Task, AResultWhoseContextIsGoneIsDropped) {
    Pages server;
    auto context = std::make_unique<QObject>();
    bool delivered = false;
    Task::start(
        *context, [url = server.url("/held")](const CancelToken&) { return fetchUrlBytes(url); },
        [&delivered](const Bytes&) { delivered = true; });
    ASSERT_TRUE(server.waitForRequests("/held", 1));
    context.reset();
    server.release();
    ASSERT_TRUE(server.waitForAnswers("/held", 1));
    EXPECT_TRUE(allTasksOver());
    EXPECT_FALSE(delivered);
}

TEST(Task, AWaitReturnsTheResultAndNothingOnceGivenUp) {
    Pages server;
    QObject context;
    const auto fetch = [&server](const char* path) {
        return [url = server.url(path)](const CancelToken& cancel) {
            return fetchUrlBytes(url, cancel.flag());
        };
    };
    EXPECT_EQ(Task::wait(context, fetch("/page")), std::optional<Bytes>("the page"));

    whenRequested(server, "/held", 1, [&context] { Task::giveUp(context); });
    EXPECT_EQ(Task::wait(context, fetch("/held")), std::nullopt);
    EXPECT_EQ(Task::running(), 0) << "the wait returned before its worker was joined";
    EXPECT_EQ(server.requestsTo("/held").size(), 1U);
}

} // namespace
} // namespace velmora
