/*
 * Builds the address of an account request and reads the service's reply into one action for the
 * login window. accountRequestUrl sends a password change to the password-change address and every
 * other mode, verification included, to the login address. judgeAccountReply splits the reply on
 * "*": field 1 is the status word and field 2 the member's message.
 */
#include "account/account_request_rules.h"

#include "net/request.h"
#include "net/service_urls.h"
#include "protocol/status_word.h"

namespace velmora {

Text accountRequestUrl(RequestMode mode, const AccountIdentity& identity, const Text& account,
                       const Text& password, const Text& currentPasswordParam) {
    const Text accountForm = toRequestForm(account);
    const Text passwordForm = toRequestForm(password);
    // Only a password change sends the current password as well, so login and verification share
    // one address.
    if (mode == RequestMode::changePassword) {
        return urls::passwordChange(identity.siteBase, identity.appCode, accountForm, passwordForm,
                                    currentPasswordParam);
    }
    return urls::login(identity.siteBase, identity.appCode, accountForm, passwordForm);
}

AccountReply judgeAccountReply(RequestMode mode, std::string_view replyText) {
    // A failed verification stays silent, so a dropped connection during the 10 s ticks raises no
    // box.
    const ReplyAction failure =
        mode == RequestMode::verification ? ReplyAction::nothing : ReplyAction::networkError;
    if (replyText.find('*') == std::string_view::npos) {
        return {failure, {}};
    }
    const TextList fields = splitText(replyText, '*');
    // The status stays empty when the first field is not a word readStatusWord knows, and that
    // case falls through to `failure`.
    const auto status = fields.empty() ? std::nullopt : readStatusWord(fields[0]);
    Text message = fields.size() > 1 ? fields[1] : Text();
    if (status == ReplyStatus::ok || status == ReplyStatus::accepted) {
        switch (mode) {
        case RequestMode::login:
            return {ReplyAction::loggedIn, std::move(message)};
        case RequestMode::changePassword:
            return {ReplyAction::passwordChanged, std::move(message)};
        // A successful verification changes nothing and drops its message.
        default:
            return {ReplyAction::nothing, {}};
        }
    }
    if (status == ReplyStatus::refused) {
        return {ReplyAction::refused, std::move(message)};
    }
    if (status == ReplyStatus::failed) {
        return {ReplyAction::failed, std::move(message)};
    }
    // Also reached for a reply that holds "*" but carries an unknown status.
    return {failure, {}};
}

} // namespace velmora
