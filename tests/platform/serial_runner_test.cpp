/*
 * Checks that a SerialRunner job requested while another runs is queued and run after it in
 * request order, nested requests included, and that dropWaiting discards queued jobs without
 * affecting later runs.
 */
#include "platform/serial_runner.h"

#include <gtest/gtest.h>

#include <string>

namespace velmora {
namespace {

TEST(SerialRunner, AJobAskedForWhileAnotherRunsWaitsForItAndRunsInOrder) {
    SerialRunner runner;
    std::string trace;
    runner.run([&] {
        trace += "[fill";
        runner.run([&] { trace += "(fetch)"; });
        runner.run([&] {
            trace += "(reset";
            runner.run([&] { trace += "(late)"; });
            trace += ")";
        });
        EXPECT_TRUE(runner.busy());
        trace += "]";
    });
    // "(fetch)" and "(reset" run only after "]"; "(late)", queued by reset, runs after reset
    // closes.
    EXPECT_EQ(trace, "[fill](fetch)(reset)(late)");
    EXPECT_FALSE(runner.busy());
    runner.run([&] { trace += "!"; });
    EXPECT_EQ(trace, "[fill](fetch)(reset)(late)!");
}

TEST(SerialRunner, DroppedWaitingJobsNeverRunAndTheNextOneRunsAsUsual) {
    SerialRunner runner;
    std::string trace;
    runner.run([&] {
        trace += "[fetch";
        runner.run([&] { trace += "(queued)"; });
        runner.dropWaiting(); // the window closes during the fetch
        trace += "]";
    });
    // The dropped "(queued)" job never runs.
    EXPECT_EQ(trace, "[fetch]");
    EXPECT_FALSE(runner.busy());
    runner.run([&] { trace += "(next)"; });
    EXPECT_EQ(trace, "[fetch](next)");
}

} // namespace
} // namespace velmora
