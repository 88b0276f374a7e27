/*
 * Checks that SerialRunner runs a job asked for from inside a running job only after the current
 * job returns, runs queued jobs in the order asked, and reports busy only while a job is running.
 */
#include "lottery/serial_runner.h"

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
    // "(late)" is queued from inside "(reset" yet runs after ")" closes it: each job finishes
    // before the next queued one starts.
    EXPECT_EQ(trace, "[fill](fetch)(reset)(late)");
    EXPECT_FALSE(runner.busy());
    runner.run([&] { trace += "!"; });
    EXPECT_EQ(trace, "[fill](fetch)(reset)(late)!");
}

} // namespace
} // namespace velmora
