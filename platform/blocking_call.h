#pragma once
// A blocking request without a frozen window: the work runs on a worker thread while the
// calling GUI thread waits in a local event loop that holds the member's input back (see
// held_user_input.h), so the window still paints but no click or key arrives mid-request.
//
// Only a close request gets through: the window it closes gives up the calls it waits for,
// their transfers are told to stop, and each call returns nothing, so the caller shows nothing
// that would have followed the reply.
#include "protocol/encoding.h"

#include <atomic>
#include <functional>
#include <optional>
#include <string>

class QEventLoop;

namespace velmora {

// The blocking calls of one waiting object (a window or a panel), which it can give up.
// GUI thread only.
class BlockingCalls {
public:
    // `cancelled` goes into the transfer's HttpExchange::cancelled; it is set when the call is
    // given up and outlives the work.
    using Work = std::function<std::string(const std::atomic<bool>& cancelled)>;

    BlockingCalls();
    ~BlockingCalls();
    BlockingCalls(const BlockingCalls&) = delete;
    BlockingCalls& operator=(const BlockingCalls&) = delete;

    // Runs `work` off the GUI thread and returns its result; nothing when the call was given up
    // (giveUp, giveUpAll, or the application quitting its event loops). Its thread is joined
    // before it returns. Called off the GUI thread (or without an application), it runs `work`
    // in place.
    [[nodiscard]] std::optional<std::string> run(const Work& work);

    // Gives up the calls running now; later calls run as usual.
    void giveUp();

    // Gives up every waiting object's running calls: the program is closing.
    static void giveUpAll();

private:
    struct Running;
    Running* m_running = nullptr; // the innermost running call of this object
};

// The reply text of a service GET (decoded as every reply is), fetched through `calls`; nothing
// when the fetch was given up.
std::optional<Text> fetchReply(BlockingCalls& calls, const Text& url);
// The reply body of a service GET as received, not decoded; nothing when given up.
std::optional<Bytes> fetchReplyBody(BlockingCalls& calls, const Text& url);

} // namespace velmora
