#pragma once
// Events posted from a worker thread to an object of the GUI thread. Qt's event queue orders
// everything the worker wrote before the post ahead of the delivery, through a lock that
// ThreadSanitizer cannot see (Qt is not built with it). These two calls show the checker the same
// order, so it still checks every access of ours; in other builds they are a plain post and nothing.
#include <QCoreApplication>
#include <QEvent>

#if defined(__SANITIZE_THREAD__)
#define VELMORA_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VELMORA_THREAD_SANITIZER 1
#endif
#endif

#ifdef VELMORA_THREAD_SANITIZER
#include <sanitizer/tsan_interface.h>
#endif

namespace velmora {

// Posts `event` (which Qt then owns) to `receiver` from any thread.
inline void postFromWorker(QObject* receiver, QEvent* event) {
#ifdef VELMORA_THREAD_SANITIZER
    __tsan_release(event);
#endif
    QCoreApplication::postEvent(receiver, event);
}

// Called by the receiver before it reads an event that postFromWorker may have sent.
inline void receivePostedEvent(const QEvent* event) {
#ifdef VELMORA_THREAD_SANITIZER
    __tsan_acquire(const_cast<QEvent*>(event));
#else
    (void)event;
#endif
}

} // namespace velmora
