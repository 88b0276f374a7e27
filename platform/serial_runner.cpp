/*
 * Runs the first job directly, then drains the jobs queued while it ran, front first, and only
 * then clears m_busy.
 */
#include "platform/serial_runner.h"

#include <utility>

namespace velmora {

void SerialRunner::run(Job job) {
    if (m_busy) {
        m_waiting.push_back(std::move(job));
        return;
    }
    m_busy = true;
    job();
    while (!m_waiting.empty()) {
        const Job next = std::move(m_waiting.front());
        m_waiting.pop_front();
        next();
    }
    m_busy = false;
}

} // namespace velmora
