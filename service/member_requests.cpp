#include "service/member_requests.h"

#include "service/text_rules.h"

namespace velmora::service {

MemberCheck checkMember(ServiceContext& context, Connection& connection, const Query& query,
                        bool requireAppCode) {
    if (requireAppCode && query.value("lx") != context.settings.appCode) {
        return {std::nullopt, messages::wrongApplication};
    }
    return checkCredentials(context, connection, query.value("zh"), query.value("mm"));
}

MemberCheck checkCredentials(ServiceContext& context, Connection& connection,
                             const std::optional<std::string>& accountForm,
                             const std::optional<std::string>& passwordForm) {
    if (!accountForm || !passwordForm || accountForm->empty() || passwordForm->empty()) {
        return {std::nullopt, messages::missingCredentials};
    }
    const auto account = decodeRequestForm(*accountForm);
    const auto password = decodeRequestForm(*passwordForm);
    if (!account || !password || account->empty() || password->empty()) {
        return {std::nullopt, messages::malformedCredentials};
    }
    auto member = context.authenticator.authenticate(connection, *account, *password);
    if (!member) {
        return {std::nullopt, messages::wrongCredentials};
    }
    return {std::move(member), {}};
}

} // namespace velmora::service
