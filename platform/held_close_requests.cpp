#include "platform/held_close_requests.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>
// Qt offers no public way to look into its window-system queue; this header is Qt's own for that.
#include <qpa/qwindowsysteminterface_p.h>

namespace velmora {

namespace {

bool blockedByAModalWindow(const QWindow* window) {
    const QWindow* modal = QGuiApplication::modalWindow();
    return modal != nullptr && modal != window && !modal->isAncestorOf(window);
}

} // namespace

void forwardHeldCloseRequests() {
    using Queue = QWindowSystemInterfacePrivate;
    while (auto* held =
               static_cast<Queue::CloseEvent*>(Queue::peekWindowSystemEvent(Queue::Close))) {
        const QPointer<QWindow> window = held->window;
        Queue::removeWindowSystemEvent(held);
        if (window != nullptr && !blockedByAModalWindow(window)) {
            QCoreApplication::postEvent(window, new QCloseEvent);
        }
    }
}

} // namespace velmora
