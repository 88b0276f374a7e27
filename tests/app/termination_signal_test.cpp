// The real program, on the offscreen platform, asked to end by a signal while its first fetch
// waits for a service that holds every reply: it ends promptly, and normally.
#include "support/program_run.h"
#include "support/scripted_http_server.h"
#include "support/service_paths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>

namespace velmora {
namespace {

using namespace std::chrono_literals;
using testing::ProgramRun;
using testing::ScriptedHttpServer;

struct EndingSignal {
    const char* name;
    int number;
};

class EndingSignalDuringAFetch : public ::testing::TestWithParam<EndingSignal> {};

TEST_P(EndingSignalDuringAFetch, ProgramEndsPromptlyWithExitCodeZero) {
    ScriptedHttpServer server;
    server.holdFor(testing::discoveryPath, 30s); // the start-up sequence's first fetch
    ProgramRun run(QStringLiteral(VELMORA_PROGRAM), server.hostPort(),
                   {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")}});
    ASSERT_TRUE(run.started());

    ASSERT_TRUE(server.waitForRequests(testing::discoveryPath, 1, 60s));
    const auto signalled = std::chrono::steady_clock::now();
    ASSERT_EQ(::kill(static_cast<pid_t>(run.process.processId()), GetParam().number), 0);

    // Well before the held reply would come; the time itself is the benchmark's business.
    ASSERT_TRUE(run.endsWithin(15s));
    EXPECT_LT(std::chrono::steady_clock::now() - signalled, 15s);
    EXPECT_EQ(run.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.process.exitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignalDuringAFetch,
                         ::testing::Values(EndingSignal{"Sigterm", SIGTERM},
                                           EndingSignal{"Sigint", SIGINT}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace velmora
