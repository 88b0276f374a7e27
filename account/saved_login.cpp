/*
 * Builds and reads the text of the two saved-login files and decides what the login window shows
 * and stores. Both file names come from the product name and a fixed suffix, and both files use
 * "*" between their fields. restoreSavedLogin applies the credentials file first and then the
 * settings file, so the settings can decide whether the password just read is kept. The two click
 * handlers take the box states after a click and return the boxes together with the flags to save.
 */
#include "account/saved_login.h"

#include "net/request.h"
#include "platform/md5_digest.h"

namespace velmora {
namespace {

Text flagOf(bool checked) {
    // The settings file holds "1" for a checked box and "0" otherwise.
    return checked ? "1" : "0";
}

} // namespace

Text savedCredentialsSuffix() {
    return utf8ToGbk("_账号密码_Darvent");
}

Text loginSettingsSuffix() {
    return utf8ToGbk("_登陆设置_Darvent");
}

Text savedFileName(const Text& productName, const Text& suffix) {
    // The same product name and suffix always give the same file name.
    return md5UpperHex(productName + suffix) + ".dll";
}

Text credentialsText(const Text& account, const Text& password) {
    return percentEncode(account) + "*" + percentEncode(password);
}

std::optional<SavedCredentials> parseCredentialsText(std::string_view text) {
    // The fields are read in order: "A*B*C" gives account A and password B, and C is ignored.
    const TextList fields = splitText(text, '*');
    if (fields.size() >= 2) {
        return SavedCredentials{percentDecode(fields[0]), percentDecode(fields[1])};
    }
    // A trailing separator adds no field, so an account kept without its password is one field.
    if (fields.size() == 1 && text.back() == '*') {
        return SavedCredentials{percentDecode(fields[0]), Text()};
    }
    return std::nullopt;
}

Text loginSettingsText(const LoginFlags& flags) {
    return flags.autoLoginFlag + "*" + flags.rememberPasswordFlag;
}

std::optional<LoginFlags> parseLoginSettingsText(std::string_view text) {
    const TextList fields = splitText(text, '*');
    if (fields.size() < 2) {
        return std::nullopt;
    }
    return LoginFlags{fields[0], fields[1]};
}

SavedLoginView restoreSavedLogin(SavedLoginView view, const std::optional<Text>& credentials,
                                 const std::optional<Text>& settings) {
    if (credentials) {
        if (const auto saved = parseCredentialsText(*credentials)) {
            view.account = saved->account;
            view.password = saved->password;
        }
    }
    // A settings file is ignored unless both the account and the password were restored from the
    // credentials file.
    if (!settings || view.account.empty() || view.password.empty()) {
        return view;
    }
    const auto flags = parseLoginSettingsText(*settings);
    if (!flags) {
        return view;
    }
    view.flags = *flags;
    // Only the exact text "1" checks a box. Any other value, such as "true", leaves the box as it
    // came in.
    if (flags->autoLoginFlag == "1") {
        view.autoLoginChecked = true;
    }
    if (flags->rememberPasswordFlag == "1") {
        view.rememberPasswordChecked = true;
    } else {
        // A remember flag other than "1" empties the password that was just read from the
        // credentials file.
        view.password.clear();
    }
    return view;
}

LoginChoices afterAutoLoginClicked(bool autoLoginChecked, bool rememberPasswordChecked) {
    if (autoLoginChecked) {
        // Checking automatic login also checks remember-password, and both flags are saved as "1".
        return {true, true, {"1", "1"}};
    }
    // Unchecking automatic login keeps the remember-password box as it was.
    return {false, rememberPasswordChecked, {"0", flagOf(rememberPasswordChecked)}};
}

LoginChoices afterRememberPasswordClicked(bool autoLoginChecked, bool rememberPasswordChecked) {
    if (rememberPasswordChecked) {
        return {autoLoginChecked, true, {flagOf(autoLoginChecked), "1"}};
    }
    // Unchecking remember-password also unchecks automatic login.
    return {false, false, {"0", "0"}};
}

} // namespace velmora
