#include "platform/blocking_call.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <atomic>
#include <thread>

namespace velmora {

std::string runBlocking(const std::function<std::string()>& work) {
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr || QThread::currentThread() != application->thread()) {
        return work();
    }
    std::string result;
    QEventLoop loop;
    std::atomic<bool> finished = false;
    std::thread worker([&] {
        result = work();
        finished = true;
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    if (!finished) {
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    worker.join();
    return result;
}

} // namespace velmora
