#pragma once
// The one way to run work off the GUI thread. A task runs its work on a worker thread of its
// own, hands the work a CancelToken, and belongs to a context object of the GUI thread:
//
// - Task::start delivers the work's result to the GUI thread, where `deliver` is called unless
//   the task was given up or the context object is gone (its going gives the task up).
// - Task::wait is the blocking form the window's sequences use: the GUI thread waits in
//   a local event loop that holds the member's input back (platform/held_user_input.h), so the
//   window paints but no click or key acts mid-request; the result comes back to the caller,
//   nothing when the wait was given up.
//
// Task::giveUp(context) gives up a context's tasks (a window that closes); Task::giveUpAll
// gives up every task (the main window's close, SIGTERM). A given-up task delivers nothing and
// its transfer stops within about a second. The threads of started tasks belong to one object
// that is a child of the application: when the application goes, it gives them up and joins
// them before Qt's own teardown begins, so the program never waits on a slow service at exit
// and no work outlives what Qt tears down.
//
// Everything here is called on the GUI thread; only the work runs on the worker.
#include "platform/cancel_token.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace velmora {

class Task {
public:
    // The GUI-thread half of a started task, made by the worker once the work is done.
    using Delivery = std::function<void()>;

    // Starts `work(const CancelToken&)` on a worker; its result goes to `deliver(Result)` on the
    // GUI thread. Returns the task's token, which the caller may keep to give it up alone.
    // Throws std::system_error when no thread can be had.
    template <typename Work, typename Deliver>
    static CancelToken start(QObject& context, Work work, Deliver deliver) {
        using Result = std::invoke_result_t<Work&, const CancelToken&>;
        return startErased(context, [work = std::move(work), deliver = std::move(deliver)](
                                        const CancelToken& cancel) mutable -> Delivery {
            auto result = std::make_shared<Result>(work(cancel));
            return [deliver, result] { deliver(std::move(*result)); };
        });
    }

    // Runs `work(const CancelToken&)` on a worker and waits for it with input held; nothing
    // when the wait was given up (giveUp, giveUpAll, or the application leaving its event
    // loops). The worker is joined before it returns, so the work may use the caller's locals.
    // Off the GUI thread, or without an application, the work runs in place.
    template <typename Work>
    static std::optional<std::invoke_result_t<Work&, const CancelToken&>> wait(QObject& context,
                                                                               Work work) {
        std::optional<std::invoke_result_t<Work&, const CancelToken&>> result;
        if (!waitErased(context, [&](const CancelToken& cancel) { result.emplace(work(cancel)); })) {
            return std::nullopt;
        }
        return result;
    }

    // Waits, without an event loop, for the work of the started task `token` belongs to and
    // delivers its result at once (unless given up); nothing when it was already delivered. For
    // a paint that needs the result and cannot wait for an event.
    static void finishNow(const CancelToken& token);

    // Gives up the running tasks of `context`; later tasks run as usual.
    static void giveUp(const QObject& context);
    // Gives up every running task: the program is closing.
    static void giveUpAll();
    // The tasks started or waited for whose work or delivery is not over yet.
    static int running();
    // The object name of the application's child that owns the started tasks' threads.
    static constexpr const char* runnerName = "velmoraTasks";

private:
    static CancelToken startErased(QObject& context,
                                   std::function<Delivery(const CancelToken&)> work);
    static bool waitErased(QObject& context, const std::function<void(const CancelToken&)>& work);
};

} // namespace velmora
