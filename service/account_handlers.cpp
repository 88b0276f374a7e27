#include "service/account_handlers.h"

#include "service/member_requests.h"
#include "service/text_rules.h"

namespace velmora::service {

std::string loginReply(ServiceContext& context, const Query& query) {
    auto connection = context.pool.acquire();
    const auto check = checkMember(context, *connection, query, true);
    if (!check.member) {
        return std::string("cw*") + check.refusal;
    }
    return "ok*登录成功，欢迎使用！";
}

std::string passwordChangeReply(ServiceContext& context, const Query& query) {
    if (query.value("lx") != context.settings.appCode) {
        return std::string("sb*") + messages::wrongApplication;
    }
    const auto currentForm = query.value("ymm");
    if (!currentForm || currentForm->empty()) {
        return "sb*修改密码需要验证当前密码，请先登录后再修改";
    }
    const auto newPassword = decodeRequestForm(query.value("mm").value_or(""));
    if (!newPassword || !passwordProblem(*newPassword).empty()) {
        return "sb*新密码不能为空，且不能超过5个字节";
    }
    auto connection = context.pool.acquire();
    const auto check = checkCredentials(context, *connection, query.value("zh"), currentForm,
                                        query.clientAddress());
    if (!check.member) {
        return check.refusal == messages::wrongCredentials ? "sb*当前密码不正确，密码未修改"
                                                           : std::string("sb*") + check.refusal;
    }
    setPassword(*connection, check.member->id, *newPassword);
    return "cg*密码修改成功，请使用新密码重新登录！";
}

} // namespace velmora::service
