#include "platform/task.h"

#include "platform/held_user_input.h"
#include "platform/posted_events.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <list>
#include <thread>
#include <vector>

namespace velmora {

namespace {

bool onGuiThread() {
    const QCoreApplication* application = QCoreApplication::instance();
    return application != nullptr && QThread::currentThread() == application->thread();
}

// A wait in progress, on the waiting caller's stack. GUI thread only.
struct Waiting {
    const QObject* context;
    CancelToken token;
    QEventLoop& loop;
};

std::vector<Waiting*>& waitsInProgress() {
    static std::vector<Waiting*> waits;
    return waits;
}

// What a worker posts once a started task's work is done.
QEvent::Type taskOverType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

struct TaskOver final : QEvent {
    explicit TaskOver(quint64 id) : QEvent(taskOverType()), id(id) {}
    quint64 id;
};

// Owns the threads of the started tasks, and ends them when the application goes: it gives up
// the tasks still running and joins their threads. That must happen before Qt deletes its global
// thread pool, which it does early in the application's destructor, before the application's
// children go: work still running then (QImage's smooth scaling spreads over that pool) would use
// the pool after it is gone. So the runner ends its tasks in a post routine, which Qt calls before
// it deletes the pool; the runner itself is a child of the application. Every member is touched on
// the GUI thread only: a worker only posts.
class TaskRunner final : public QObject {
public:
    explicit TaskRunner(QObject* application) : QObject(application) {
        setObjectName(QString::fromLatin1(Task::runnerName));
        qAddPostRoutine(&TaskRunner::endTasksOfApplication);
    }
    ~TaskRunner() override {
        qRemovePostRoutine(&TaskRunner::endTasksOfApplication);
        giveUpAndJoin();
    }
    TaskRunner(const TaskRunner&) = delete;
    TaskRunner& operator=(const TaskRunner&) = delete;

    // The application's runner, made on first use (and again after the application deleted it).
    static TaskRunner& ofApplication() {
        if (current().isNull()) {
            current() = new TaskRunner(QCoreApplication::instance());
        }
        return *current();
    }
    static TaskRunner* ifAny() { return current().data(); }

    CancelToken start(QObject& context, std::function<Task::Delivery(const CancelToken&)> work) {
        const quint64 id = ++m_lastId;
        const CancelToken token;
        // Written by the worker, read on the GUI thread once the worker is joined.
        auto delivery = std::make_shared<Task::Delivery>();
        std::thread thread([this, id, token, delivery, work = std::move(work)]() mutable {
            *delivery = work(token);
            work = nullptr; // what the work holds goes here, not on the GUI thread later
            postFromWorker(this, new TaskOver(id));
        });
        // The context's going gives the task up; the connection goes with the task.
        const QMetaObject::Connection contextGone =
            connect(&context, &QObject::destroyed, this, [token] { token.cancel(); });
        m_started.push_back(
            {id, &context, &context, token, std::move(thread), contextGone, std::move(delivery)});
        return token;
    }

    void finishNow(const CancelToken& token) {
        finish(std::find_if(m_started.begin(), m_started.end(), [&token](const Started& task) {
            return task.token.flag() == token.flag();
        }));
    }

    void giveUp(const QObject* context) {
        for (Started& task : m_started) {
            if (context == nullptr || task.context == context) {
                task.token.cancel();
            }
        }
    }

    int running() const { return static_cast<int>(m_started.size()); }

    // Gives up every task and joins its thread; nothing is delivered.
    void giveUpAndJoin() {
        for (Started& task : m_started) {
            task.token.cancel();
        }
        for (Started& task : m_started) {
            task.thread.join();
            disconnect(task.contextGone);
        }
        m_started.clear();
    }

protected:
    void customEvent(QEvent* event) override {
        receivePostedEvent(event);
        if (event->type() != taskOverType()) {
            return;
        }
        const quint64 id = static_cast<const TaskOver*>(event)->id;
        // The worker's last act was the post: the join in finish() ends at once.
        finish(std::find_if(m_started.begin(), m_started.end(),
                            [id](const Started& task) { return task.id == id; }));
    }

private:
    struct Started;

    // Joins the task's worker and delivers its result unless it was given up; nothing for a
    // task already finished.
    void finish(std::list<Started>::iterator it) {
        if (it == m_started.end()) {
            return;
        }
        it->thread.join();
        disconnect(it->contextGone);
        const bool deliver = !it->token.cancelled() && !it->alive.isNull();
        const Task::Delivery delivery = std::move(*it->delivery);
        m_started.erase(it); // before delivering: the delivery may start or wait for tasks
        if (deliver && delivery) {
            delivery();
        }
    }

    static void endTasksOfApplication() {
        if (TaskRunner* runner = current().data()) {
            runner->giveUpAndJoin();
        }
    }

    static QPointer<TaskRunner>& current() {
        static QPointer<TaskRunner> runner;
        return runner;
    }

    struct Started {
        quint64 id;
        const QObject* context; // compared only
        QPointer<QObject> alive;
        CancelToken token;
        std::thread thread;
        QMetaObject::Connection contextGone;
        std::shared_ptr<Task::Delivery> delivery;
    };

    quint64 m_lastId = 0;
    std::list<Started> m_started;
};

} // namespace

CancelToken Task::startErased(QObject& context,
                              std::function<Delivery(const CancelToken&)> work) {
    return TaskRunner::ofApplication().start(context, std::move(work));
}

bool Task::waitErased(QObject& context, const std::function<void(const CancelToken&)>& work) {
    const CancelToken token;
    if (!onGuiThread()) {
        work(token);
        return true;
    }
    std::atomic<bool> finished = false;
    QEventLoop loop;
    Waiting waiting{&context, token, loop};
    waitsInProgress().push_back(&waiting);
    std::thread worker([&] {
        work(token);
        finished = true;
        postFromWorker(&loop, new QEvent(QEvent::Quit)); // the loop quits on it
    });
    if (!finished) {
        // Everything but the member's input goes on: painting, timers, other tasks' deliveries,
        // and a close request, whose window gives up this wait.
        const HeldUserInput heldInput;
        loop.exec();
    }
    if (!finished) {
        // The wait ended before the work: given up, or the application is quitting. The
        // transfer is told to stop before the join, which then takes about a second at most.
        token.cancel();
    }
    worker.join();
    auto& waits = waitsInProgress();
    waits.erase(std::remove(waits.begin(), waits.end(), &waiting), waits.end());
    return !token.cancelled();
}

void Task::finishNow(const CancelToken& token) {
    if (TaskRunner* runner = TaskRunner::ifAny()) {
        runner->finishNow(token);
    }
}

void Task::giveUp(const QObject& context) {
    for (Waiting* waiting : waitsInProgress()) {
        if (waiting->context == &context) {
            waiting->token.cancel();
            waiting->loop.quit();
        }
    }
    if (TaskRunner* runner = TaskRunner::ifAny()) {
        runner->giveUp(&context);
    }
}

void Task::giveUpAll() {
    for (Waiting* waiting : waitsInProgress()) {
        waiting->token.cancel();
        waiting->loop.quit();
    }
    if (TaskRunner* runner = TaskRunner::ifAny()) {
        runner->giveUp(nullptr);
    }
}

int Task::running() {
    const TaskRunner* runner = TaskRunner::ifAny();
    return static_cast<int>(waitsInProgress().size()) + (runner ? runner->running() : 0);
}

} // namespace velmora
