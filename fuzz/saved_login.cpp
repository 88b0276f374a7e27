// The readers of the saved-credentials and login-settings texts: any text restores without harm,
// a forgotten password stays forgotten, and the texts the program writes read back as written.
#include "account/saved_login.h"
#include "fuzz/fuzz_support.h"

#include <fuzzer/FuzzedDataProvider.h>

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    // Input bytes are drawn in a fixed order: credentials, settings, account, password, then two
    // box bools, then two flag bools. Reordering these calls changes what every corpus input
    // means.
    const Text credentials = provider.ConsumeRandomLengthString(128);
    const Text settings = provider.ConsumeRandomLengthString(64);
    const Text account = textOf(provider.ConsumeRandomLengthString(32));
    const Text password = textOf(provider.ConsumeRandomLengthString(32));

    const auto saved = parseCredentialsText(credentials);
    if (saved) {
        FUZZ_CHECK(!fuzz::hasZeroByte(saved->account) && !fuzz::hasZeroByte(saved->password));
    }
    const auto flags = parseLoginSettingsText(settings);

    SavedLoginView before;
    before.autoLoginChecked = provider.ConsumeBool();
    before.rememberPasswordChecked = provider.ConsumeBool();
    // restoreSavedLogin is given the raw texts rather than the parsed results, so its own parsing
    // has to agree with the checks that follow.
    const SavedLoginView view = restoreSavedLogin(before, credentials, settings);
    // Restoring only ever checks boxes.
    FUZZ_CHECK(view.autoLoginChecked >= before.autoLoginChecked);
    FUZZ_CHECK(view.rememberPasswordChecked >= before.rememberPasswordChecked);
    // Only when both texts parse and neither account nor password is empty does the view take the
    // settings flags. The password then shows exactly when the remember flag is "1".
    if (saved && flags && !saved->account.empty() && !saved->password.empty()) {
        FUZZ_CHECK(view.flags == *flags);
        FUZZ_CHECK(view.password.empty() == (flags->rememberPasswordFlag != "1"));
    }
    const SavedLoginView nothing = restoreSavedLogin(before, std::nullopt, std::nullopt);
    FUZZ_CHECK(nothing.account.empty() && nothing.password.empty());

    // Whatever account and password the fuzzer supplies must round-trip unchanged through
    // credentialsText and parseCredentialsText.
    const auto restored = parseCredentialsText(credentialsText(account, password));
    FUZZ_CHECK(restored && restored->account == account && restored->password == password);
    LoginFlags written;
    // Only "1" and "0" are written, so this checks that the writer's own output reads back.
    written.autoLoginFlag = provider.ConsumeBool() ? "1" : "0";
    written.rememberPasswordFlag = provider.ConsumeBool() ? "1" : "0";
    FUZZ_CHECK(parseLoginSettingsText(loginSettingsText(written)) == written);
    return 0;
}
