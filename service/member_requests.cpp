/*
 * Checks a request's member credentials in a fixed order: the application code, the presence and
 * decoding of account and password, the login throttle, then the password itself. The first step
 * that fails supplies the refusal text, and only a right password yields a member.
 */
#include "service/member_requests.h"

#include "protocol/request_form.h"
#include "service/address_key.h"
#include "service/text_rules.h"

namespace velmora::service {

MemberCheck checkMember(ServiceContext& context, Connection& connection, const Query& query,
                        bool requireAppCode) {
    // A missing "lx" never equals the configured code, so it is refused as well.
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
    // One host counts once, whichever of its addresses it comes from.
    const std::string addressCounted =
        clientAddress.empty() ? clientAddress
                              : addressKey(clientAddress, context.settings.ipv6PrefixBits);
    const auto admission = context.loginThrottle.admit(connection, *account, addressCounted);
    if (admission.refusal) {
        return {std::nullopt, *admission.refusal};
    }
    // The attempt is already counted as a failure; a right password takes it back.
    auto member = context.authenticator.authenticate(connection, *account, *password);
    if (!member) {
        return {std::nullopt, messages::wrongCredentials};
    }
    // Reached only after an admitted attempt passed; a wrong password returns above and leaves its
    // counted failure in place.
    context.loginThrottle.recordSuccess(connection, *account, addressCounted);
    return {std::move(member), {}};
}

} // namespace velmora::service
