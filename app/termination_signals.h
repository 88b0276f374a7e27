#pragma once
// SIGTERM and SIGINT (a desktop log-out, `kill`, Ctrl+C in a terminal) end the program the way
// closing its window does: the running tasks are given up, the windows closed, the event loops
// left, and main returns normally, so no file is left half-written and nothing waits on the
// network. The signal handler only writes a byte to a pipe; the rest happens on the GUI thread
// when the pipe's notifier fires, which it does even while a fetch waits with input held back.
#include <QObject>

class QSocketNotifier;

namespace velmora {

class TerminationSignals : public QObject {
public:
    // Installs the handlers; the previous ones come back when the object goes. One at a time.
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

private:
    void endProgram();

    QSocketNotifier* m_notifier = nullptr;
};

} // namespace velmora
