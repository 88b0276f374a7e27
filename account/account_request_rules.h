#pragma once
// What an account request sends and what its reply means. The login window's worker fetches;
// these rules build the address and judge the answer.
#include "account/account_identity.h"
#include "protocol/encoding.h"

#include <string_view>

namespace velmora {

// What the next account request does. `none` until the first login or password change.
enum class RequestMode { none, login, changePassword, verification };

// The address of the request. Account and passwords are the texts as typed (GBK); they travel in
// request form. `currentPasswordParam` is the logged-in member's password in request form, sent
// with a password change so the service can check it; empty when nobody is logged in.
Text accountRequestUrl(RequestMode mode, const AccountIdentity& identity, const Text& account,
                       const Text& password, const Text& currentPasswordParam);

enum class ReplyAction {
    networkError,    // "网络错误：请重试！" under "错误"
    nothing,         // no message, no change
    loggedIn,        // the login succeeded
    passwordChanged, // the password change succeeded
    refused,         // "cw": logged out, the message under "登陆失败"
    failed,          // "sb": logged out, the message under "修改失败"
};

struct AccountReply {
    ReplyAction action = ReplyAction::nothing;
    Text message; // field 2 of the reply, for the member
};

// A reply without "*" is a failed request: an error for a login or password change, silence for
// a verification. A status the client does not know counts the same way, so an unexpected answer
// neither logs the member in nor out.
AccountReply judgeAccountReply(RequestMode mode, std::string_view replyText);

} // namespace velmora
