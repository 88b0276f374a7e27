#include "service/member_requests.h"

#include "service/text_rules.h"

namespace velmora::service {

MemberCheck checkMember(ServiceContext& context, Connection& connection, const Query& query,
                        bool requireAppCode) {
    if (requireAppCode && query.value("lx") != context.settings.appCode) {
        return {std::nullopt, messages::wrongApplication};
    }
    return checkCredentials(context, connection, query.value("zh"), query.value("mm"),
                            query.clientAddress());
}

MemberCheck checkCredentials(ServiceContext& context, Connection& connection,
                             const std::optional<std::string>& accountForm,
                             const std::optional<std::string>& passwordForm,
                             const std::string& clientAddress) {
    if (!accountForm || !passwordForm || accountForm->empty() || passwordForm->empty()) {
        return {std::nullopt, messages::missingCredentials};
    }
    const auto account = decodeRequestForm(*accountForm);
    const auto password = decodeRequestForm(*passwordForm);
    if (!account || !password || account->empty() || password->empty()) {
        return {std::nullopt, messages::malformedCredentials};
    }
    const auto admission = context.loginThrottle.admit(connection, *account, clientAddress);
    if (admission.refusal) {
        return {std::nullopt, *admission.refusal};
    }
    auto member = context.authenticator.authenticate(connection, *account, *password);
    if (!member) {
        context.loginThrottle.recordFailure(connection, *account, clientAddress);
        return {std::nullopt, messages::wrongCredentials};
    }
    context.loginThrottle.recordSuccess(connection, *account, admission);
    return {std::move(member), {}};
}

} // namespace velmora::service
