#pragma once
// Closing a window while it waits for a fetch held by a scripted server, the close arriving as
// the window system delivers it.
//
//   CloseWhileWaiting close(window, CloseRoute::windowSystem, [&] { return server has it; });
//   ... start the fetch (returns once the wait is over) ...
//   close.delivered(), close.boxesBefore ...
#include "support/scripted_dialogs.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <chrono>
#include <functional>
#include <string>

namespace velmora::testing {

enum class CloseRoute {
    windowSystem, // queued by the platform with the input, as a close button or Alt+F4 is
    eventQueue,   // a close event posted through the application's event queue
};

inline std::string closeRouteName(CloseRoute route) {
    return route == CloseRoute::windowSystem ? "WindowSystem" : "EventQueue";
}

inline void requestClose(QWidget& window, CloseRoute route) {
    QWindow* handle = window.windowHandle();
    if (route == CloseRoute::windowSystem) {
        QWindowSystemInterface::handleCloseEvent(handle);
    } else {
        QCoreApplication::postEvent(handle, new QCloseEvent);
    }
}

// Watches from the event loop of the fetch's own wait: once `fetchArrived` holds (the server has
// the request, so the fetch is waiting), it asks `window` to close and notes the boxes shown so
// far and the time.
class CloseWhileWaiting {
public:
    using Clock = std::chrono::steady_clock;

    CloseWhileWaiting(QWidget& window, CloseRoute route, const ScriptedDialogs& dialogs,
                      std::function<bool()> fetchArrived, std::function<void()> atClose = {}) {
        QObject::connect(&m_poll, &QTimer::timeout, [=, this, &window, &dialogs] {
            if (!fetchArrived()) {
                return;
            }
            m_poll.stop();
            if (atClose) {
                atClose();
            }
            boxesBefore = dialogs.boxes.size();
            closedAt = Clock::now();
            m_delivered = true;
            requestClose(window, route);
        });
        m_poll.start(5);
    }

    bool delivered() const { return m_delivered; }
    // Time from the close request until now.
    Clock::duration sinceClose() const { return Clock::now() - closedAt; }

    std::size_t boxesBefore = 0;
    Clock::time_point closedAt;

private:
    QTimer m_poll;
    bool m_delivered = false;
};

// Well short of the 30 s a held reply would take: the fetch was given up, not answered.
inline constexpr auto givenUpBound = std::chrono::seconds(15);

} // namespace velmora::testing
