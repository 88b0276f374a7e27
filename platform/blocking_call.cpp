#include "platform/blocking_call.h"

#include "net/request.h"
#include "platform/held_user_input.h"
#include "platform/posted_events.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <algorithm>
#include <thread>
#include <vector>

namespace velmora {

namespace {

// Every object that can wait, so that closing the program reaches all of them. GUI thread only.
std::vector<BlockingCalls*>& everyWaitingObject() {
    static std::vector<BlockingCalls*> objects;
    return objects;
}

} // namespace

struct BlockingCalls::Running {
    std::atomic<bool>& cancelled;
    QEventLoop& loop;
    Running* outer;
};

BlockingCalls::BlockingCalls() {
    everyWaitingObject().push_back(this);
}

BlockingCalls::~BlockingCalls() {
    auto& objects = everyWaitingObject();
    objects.erase(std::remove(objects.begin(), objects.end(), this), objects.end());
}

std::optional<std::string> BlockingCalls::run(const Work& work) {
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr || QThread::currentThread() != application->thread()) {
        const std::atomic<bool> notCancelled{false};
        return work(notCancelled);
    }
    std::string result;
    std::atomic<bool> cancelled = false;
    std::atomic<bool> finished = false;
    QEventLoop loop;
    Running running{cancelled, loop, m_running};
    m_running = &running;
    std::thread worker([&] {
        result = work(cancelled);
        finished = true;
        postFromWorker(&loop, new QEvent(QEvent::Quit)); // the loop quits on it
    });
    if (!finished) {
        // Everything but the member's input goes on: painting, timers, and a close request,
        // whose window gives up this call.
        const HeldUserInput heldInput;
        loop.exec();
    }
    if (!finished) {
        // The wait ended before the work: given up, or the application is quitting. The
        // transfer is told to stop before the join, which then takes about a second at most.
        cancelled = true;
    }
    worker.join();
    m_running = running.outer;
    if (cancelled) {
        return std::nullopt;
    }
    return result;
}

void BlockingCalls::giveUp() {
    for (Running* call = m_running; call != nullptr; call = call->outer) {
        call->cancelled = true;
        call->loop.quit();
    }
}

void BlockingCalls::giveUpAll() {
    for (BlockingCalls* object : everyWaitingObject()) {
        object->giveUp();
    }
}

std::optional<Bytes> fetchReplyBody(BlockingCalls& calls, const Text& url) {
    return calls.run(
        [&url](const std::atomic<bool>& cancelled) { return fetchUrlBytes(url, &cancelled); });
}

std::optional<Text> fetchReply(BlockingCalls& calls, const Text& url) {
    const std::optional<Bytes> body = fetchReplyBody(calls, url);
    if (!body) {
        return std::nullopt;
    }
    return decodeReply(*body);
}

} // namespace velmora
