/*
 * Runs the GET as a task whose cancel token feeds the transfer; a given-up fetch yields nothing,
 * and only a received body gets decoded.
 */
#include "net/service_fetch.h"

#include "net/request.h"
#include "platform/task.h"

namespace velmora {

std::optional<Bytes> fetchReplyBody(QObject& context, const Text& url) {
    return Task::wait(context,
                      [&url](const CancelToken& cancel) { return fetchUrlBytes(url, cancel.flag()); });
}

std::optional<Text> fetchReply(QObject& context, const Text& url) {
    const std::optional<Bytes> body = fetchReplyBody(context, url);
    if (!body) {
        return std::nullopt;
    }
    return decodeReply(*body);
}

} // namespace velmora
