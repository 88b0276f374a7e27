#pragma once
// The real program, started as a member starts it, against the service at `hostPort` and with a
// home folder of its own; killed with the object if it is still running.
//
//   ProgramRun run(QStringLiteral(VELMORA_PROGRAM), server.hostPort(),
//                  {{"QT_QPA_PLATFORM", "offscreen"}});
//   ASSERT_TRUE(run.started());
//   ... ::kill(run.process.processId(), SIGTERM) ...
//   ASSERT_TRUE(run.endsWithin(15s));
//   run.process.exitCode() ...
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <chrono>
#include <map>
#include <string>

namespace velmora::testing {

class ProgramRun {
public:
    ProgramRun(const QString& program, const std::string& hostPort,
               const std::map<QString, QString>& settings) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* folder : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
            environment.insert(QString::fromLatin1(folder), m_home.path());
        }
        environment.insert(QStringLiteral("VELMORA_HOME_HOST"), QString::fromStdString(hostPort));
        for (const auto& [name, value] : settings) {
            environment.insert(name, value);
        }
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(program, {});
    }
    ~ProgramRun() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    bool started() { return process.waitForStarted(); }
    // Whether the program ended by itself within `limit`.
    bool endsWithin(std::chrono::milliseconds limit) {
        return process.waitForFinished(static_cast<int>(limit.count()));
    }

    QProcess process;

private:
    QTemporaryDir m_home;
};

} // namespace velmora::testing
