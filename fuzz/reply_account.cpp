// Account replies: only a known success status logs in or changes the password, and only for the
// request that asked for it; a verification never logs anybody in or reports a network error.
#include "account/account_request_rules.h"
#include "fuzz/fuzz_support.h"
#include "net/request.h"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Text replyText = decodeReply(fuzz::bytesOf(data, size));
    const TextList fields = splitText(replyText, '*');
    const bool hasSeparator = replyText.find('*') != Text::npos;
    const Text status = fields.empty() ? Text() : fields[0];
    const bool success = hasSeparator && (status == "ok" || status == "cg");

    for (const RequestMode mode : {RequestMode::none, RequestMode::login,
                                   RequestMode::changePassword, RequestMode::verification}) {
        const AccountReply reply = judgeAccountReply(mode, replyText);
        FUZZ_CHECK((reply.action == ReplyAction::loggedIn) ==
                   (success && mode == RequestMode::login));
        FUZZ_CHECK((reply.action == ReplyAction::passwordChanged) ==
                   (success && mode == RequestMode::changePassword));
        if (mode == RequestMode::verification) {
            FUZZ_CHECK(reply.action != ReplyAction::networkError);
        }
        if (!hasSeparator) {
            FUZZ_CHECK(reply.action == ReplyAction::networkError ||
                       reply.action == ReplyAction::nothing);
        }
        FUZZ_CHECK(reply.message.empty() || (fields.size() > 1 && reply.message == fields[1]));
    }
    return 0;
}
