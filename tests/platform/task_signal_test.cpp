// SIGTERM ends the program as a close does: the wait it arrives in, and a task started before,
// are given up, and neither waits for the service's held replies. In a process of its own: the
// signal leaves the application's event loops for good.
#include "app/termination_signals.h"
#include "net/request.h"
#include "platform/task.h"
#include "support/scripted_http_server.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>

namespace velmora {
namespace {

TEST(Task, SigtermGivesUpStartedTasksAndWaits) {
    testing::ScriptedHttpServer server;
    server.answer("/held", "held page");
    server.hold("/held");
    const Text url = "http://" + server.hostPort() + "/held";
    const auto fetch = [url](const CancelToken& cancel) { return fetchUrlBytes(url, cancel.flag()); };
    const TerminationSignals endingSignals;
    QObject starter;
    QObject waiter;
    bool delivered = false;
    Task::start(starter, fetch, [&delivered](const Bytes&) { delivered = true; });

    // From inside the wait, once both requests are at the service.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        if (server.requestsTo("/held").size() >= 2) {
            poll.stop();
            ::raise(SIGTERM);
        }
    });
    poll.start(1);
    EXPECT_EQ(Task::wait(waiter, fetch), std::nullopt);
    EXPECT_TRUE(QTest::qWaitFor([] { return Task::running() == 0; }, 20'000))
        << "a transfer ran on";
    EXPECT_FALSE(delivered);
    EXPECT_EQ(server.requestsTo("/held").size(), 2U);
}

} // namespace
} // namespace velmora
