#pragma once
// The two small files that remember the last member: what they hold and what the login window
// makes of them. The window code reads and writes the files; these rules decide their content.
#include "protocol/encoding.h"

#include <optional>
#include <string_view>

namespace velmora {

// The file-name suffixes (GBK) of the saved credentials and the login settings.
Text savedCredentialsSuffix();
Text loginSettingsSuffix();
// MD5 of the GBK product name followed by the suffix, as upper-case hex, then ".dll". The name
// does not depend on the account: one pair of files per product and user.
Text savedFileName(const Text& productName, const Text& suffix);

// The two login choices as the settings file holds them: "1" or "0" each.
struct LoginFlags {
    Text autoLoginFlag = "0";
    Text rememberPasswordFlag = "0";

    bool operator==(const LoginFlags&) const = default;
};

// Account and password percent-encoded on their GBK bytes and joined by "*", so a "*" in either
// cannot split the fields.
Text credentialsText(const Text& account, const Text& password);
struct SavedCredentials {
    Text account;
    Text password;
};
// Nothing when the text has no field separator (an empty text included). An account saved with
// an empty password ("A*") is restored with the empty password.
std::optional<SavedCredentials> parseCredentialsText(std::string_view text);

// "autoLoginFlag*rememberPasswordFlag", no line end.
Text loginSettingsText(const LoginFlags& flags);
// Nothing unless the text holds at least two fields.
std::optional<LoginFlags> parseLoginSettingsText(std::string_view text);

// What the login window shows of the saved login.
struct SavedLoginView {
    Text account;
    Text password;
    bool autoLoginChecked = false;
    bool rememberPasswordChecked = false;
    LoginFlags flags;
};

// The window after restoring from the two files; a missing file is std::nullopt. The settings are
// read only when both boxes hold text afterwards; checking a box here never unchecks one.
SavedLoginView restoreSavedLogin(SavedLoginView view, const std::optional<Text>& credentials,
                                 const std::optional<Text>& settings);

// The check boxes and flags after a click on one box (whose state has already changed).
// Automatic login brings remember-password with it; giving up remember-password gives up
// automatic login.
struct LoginChoices {
    bool autoLoginChecked = false;
    bool rememberPasswordChecked = false;
    LoginFlags flags;
};
LoginChoices afterAutoLoginClicked(bool autoLoginChecked, bool rememberPasswordChecked);
LoginChoices afterRememberPasswordClicked(bool autoLoginChecked, bool rememberPasswordChecked);

} // namespace velmora
