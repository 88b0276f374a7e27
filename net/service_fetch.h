#pragma once
// A service GET as a blocking fetch of the window's sequence: a task of `context` (platform/task.h)
// that the GUI thread waits for with the member's input held. The window keeps painting, and
// a close (or SIGTERM) gives the fetch up: then it returns nothing, and the caller shows nothing
// that would have followed the reply.
#include "protocol/encoding.h"

#include <optional>

class QObject;

namespace velmora {

// The reply text (decoded as every reply is); nothing when the fetch was given up.
std::optional<Text> fetchReply(QObject& context, const Text& url);
// The reply body as received, not decoded; nothing when given up.
std::optional<Bytes> fetchReplyBody(QObject& context, const Text& url);

} // namespace velmora
