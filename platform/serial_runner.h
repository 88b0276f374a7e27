#pragma once
// Runs a window's jobs one at a time (the lottery's fetches and fills). A job asked for while
// another runs (from inside a waited task's event loop, a message box or a repaint pump) waits
// its turn and runs right after, in the order asked, so two fetches never share the past-draw
// list or the grid.
#include <deque>
#include <functional>

namespace velmora {

class SerialRunner {
public:
    using Job = std::function<void()>;

    // Runs the job now when nothing runs, else queues it behind the running one.
    void run(Job job);
    bool busy() const { return m_busy; }
    // Forgets the jobs waiting their turn; the running one goes on.
    void dropWaiting() { m_waiting.clear(); }

private:
    bool m_busy = false;
    std::deque<Job> m_waiting;
};

} // namespace velmora
