// The real program, on the offscreen platform, asked to end by a signal while its first fetch
// waits for a service that holds every reply: it ends promptly, and normally.
#include "support/scripted_http_server.h"
#include "support/service_paths.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>

namespace velmora {
namespace {

using namespace std::chrono_literals;
using testing::ScriptedHttpServer;

struct EndingSignal {
    const char* name;
    int number;
};

class EndingSignalDuringAFetch : public ::testing::TestWithParam<EndingSignal> {};

TEST_P(EndingSignalDuringAFetch, ProgramEndsPromptlyWithExitCodeZero) {
    ScriptedHttpServer server;
    server.holdFor(testing::discoveryPath, 30s); // the start-up sequence's first fetch
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("HOME", home.path());
    environment.insert("XDG_CONFIG_HOME", home.path());
    environment.insert("XDG_DATA_HOME", home.path());
    environment.insert("VELMORA_HOME_HOST", QString::fromStdString(server.hostPort()));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QStringLiteral(VELMORA_PROGRAM), {});
    ASSERT_TRUE(program.waitForStarted());

    ASSERT_TRUE(server.waitForRequests(testing::discoveryPath, 1, 60s));
    const auto signalled = std::chrono::steady_clock::now();
    ASSERT_EQ(::kill(static_cast<pid_t>(program.processId()), GetParam().number), 0);

    // Well before the held reply would come; the time itself is the benchmark's business.
    const bool ended = program.waitForFinished(15000);
    if (!ended) {
        program.kill();
        program.waitForFinished();
    }
    ASSERT_TRUE(ended);
    EXPECT_LT(std::chrono::steady_clock::now() - signalled, 15s);
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignalDuringAFetch,
                         ::testing::Values(EndingSignal{"Sigterm", SIGTERM},
                                           EndingSignal{"Sigint", SIGINT}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace velmora
