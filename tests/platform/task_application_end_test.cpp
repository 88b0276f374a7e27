// A task still running when the application goes, in a program that makes and ends its own
// application: its work is given up and over before Qt's own teardown, whose first step deletes
// the global thread pool that QImage's smooth scaling spreads its work over.
#include "platform/task.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace velmora {
namespace {

// What the work saw once it was given up.
struct SeenAtGiveUp {
    bool givenUp = false;
    bool threadPoolThere = false;
};

TEST(TaskAtApplicationEnd, RunningWorkIsGivenUpWhileQtsThreadPoolIsStillThere) {
    SeenAtGiveUp seen;
    {
        int argc = 1;
        char name[] = "task_application_end_tests";
        char* argv[] = {name, nullptr};
        QCoreApplication application(argc, argv);
        // A child of the application: its going gives the task up only once the application's
        // children go, after the pool.
        auto* context = new QObject(&application);
        std::atomic<bool> started = false;
        Task::start(
            *context,
            [&seen, &started](const CancelToken& cancel) {
                started = true;
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                while (!cancel.cancelled() && std::chrono::steady_clock::now() < deadline) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                seen.givenUp = cancel.cancelled();
                seen.threadPoolThere = QThreadPool::globalInstance() != nullptr;
                return 0;
            },
            [](int) {});
        while (!started) {
            std::this_thread::yield();
        }
    } // the application goes while the work runs
    EXPECT_TRUE(seen.givenUp);
    EXPECT_TRUE(seen.threadPoolThere);
}

} // namespace
} // namespace velmora
