#pragma once
// Reading the member's account and password out of a request.
#include "service/members.h"
#include "service/query.h"
#include "service/service_context.h"

#include <optional>
#include <string>

namespace velmora::service {

struct MemberCheck {
    std::optional<Member> member;
    // Why the request is refused, for the member; empty when `member` is set.
    std::string refusal;
};

// Checks "zh" and "mm" (request form) and, when `requireAppCode`, that "lx" names this
// application.
MemberCheck checkMember(ServiceContext& context, Connection& connection, const Query& query,
                        bool requireAppCode);
// The same check for an account and a password given in request form, from `clientAddress`.
// The login throttle is asked first, so a refused guess costs no key derivation.
MemberCheck checkCredentials(ServiceContext& context, Connection& connection,
                             const std::optional<std::string>& accountForm,
                             const std::optional<std::string>& passwordForm,
                             const std::string& clientAddress);

namespace messages {
inline constexpr const char* missingCredentials = "请填写账号和密码";
inline constexpr const char* malformedCredentials = "账号或密码格式不正确";
inline constexpr const char* wrongCredentials = "账号或密码错误";
inline constexpr const char* wrongApplication = "软件标识不正确，请使用正版软件";
inline constexpr const char* serviceError = "服务器繁忙，请稍后重试";
} // namespace messages

} // namespace velmora::service
