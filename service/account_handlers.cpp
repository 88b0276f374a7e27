/*
 * Builds the replies for login and password change from a query. Each takes a pooled connection,
 * checks the member through the member-request helpers and maps the outcome to a status and a
 * message. Password change runs its cheap checks first: the application code, a current password
 * being present, and the new password decoding and passing the rules. Only then does it acquire a
 * connection, and it writes the new password only once the account name and current password pass
 * checkCredentials.
 */
#include "service/account_handlers.h"

#include "protocol/request_form.h"
#include "service/member_requests.h"
#include "service/text_rules.h"

namespace velmora::service {

StatusReply loginReply(ServiceContext& context, const Query& query) {
    auto connection = context.pool.acquire();
    const auto check = checkMember(context, *connection, query, true);
    if (!check.member) {
        return {ReplyStatus::refused, check.refusal};
    }
    return {ReplyStatus::ok, "登录成功，欢迎使用！"};
}

StatusReply passwordChangeReply(ServiceContext& context, const Query& query) {
    if (query.value("lx") != context.settings.appCode) {
        return {ReplyStatus::failed, messages::wrongApplication};
    }
    const auto currentForm = query.value("ymm");
    if (!currentForm || currentForm->empty()) {
        return {ReplyStatus::failed, "修改密码需要验证当前密码，请先登录后再修改"};
    }
    const auto newPassword = decodeRequestForm(query.value("mm").value_or(""));
    if (!newPassword || !passwordProblem(*newPassword).empty()) {
        return {ReplyStatus::failed, "新密码不能为空，且不能超过5个字节"};
    }
    auto connection = context.pool.acquire();
    const auto check = checkCredentials(context, *connection, query.value("zh"), currentForm,
                                        query.clientAddress());
    if (!check.member) {
        // A wrong-credentials refusal is reworded for this request; any other refusal text is
        // passed through unchanged.
        return {ReplyStatus::failed, check.refusal == messages::wrongCredentials
                                         ? std::string("当前密码不正确，密码未修改")
                                         : check.refusal};
    }
    setPassword(*connection, check.member->id, *newPassword);
    return {ReplyStatus::accepted, "密码修改成功，请使用新密码重新登录！"};
}

} // namespace velmora::service
