// The content rules of the two saved files and the check-box rules of the login window.
#include "account/saved_login.h"

#include "platform/md5_digest.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(SavedFileName, IsTheUpperHexMd5OfProductNameAndSuffixInGbk) {
    // RFC 1321 test vector: the digest is a real MD5, not some other hash.
    EXPECT_EQ(md5UpperHex("abc"), "900150983CD24FB0D6963F7D28E17F72");
    // Both the product name and the suffix are hashed as GBK bytes, and ".dll" is added after the
    // hex digest.
    const Text product = utf8ToGbk("Velmora七星彩荐号器");
    EXPECT_EQ(savedFileName(product, savedCredentialsSuffix()),
              md5UpperHex(product + utf8ToGbk("_账号密码_Darvent")) + ".dll");
    EXPECT_EQ(savedFileName(product, loginSettingsSuffix()),
              md5UpperHex(product + utf8ToGbk("_登陆设置_Darvent")) + ".dll");
    // The name changes with either input, so the two files never collide and another product gets
    // its own name.
    EXPECT_NE(savedFileName(product, savedCredentialsSuffix()),
              savedFileName(product, loginSettingsSuffix()));
    EXPECT_NE(savedFileName(product, savedCredentialsSuffix()),
              savedFileName(product + "X", savedCredentialsSuffix()));
}

TEST(CredentialsText, PercentEncodesBothFieldsOnTheirGbkBytes) {
    // Letters, digits, "-" and "." pass through unchanged, while "*" becomes %2A and "%" becomes
    // %25. This leaves the joining "*" as the only raw star.
    EXPECT_EQ(credentialsText("ab-1.", "x*%"), "ab-1.*x%2A%25");
    // "张" is D5 C5 in GBK; its UTF-8 bytes would be different.
    EXPECT_EQ(credentialsText(utf8ToGbk("张三"), ""), "%D5%C5%C8%FD*");
}

TEST(CredentialsText, RoundTripsAwkwardAccountsAndPasswords) {
    // The cases cover stars, percent signs, "%41", GBK text, an empty password, spaces, plus,
    // slash and equals. Each must come back unchanged, so "%41" must not be decoded twice.
    const std::vector<std::pair<Text, Text>> cases = {
        {"abc", "12345"}, {"a*b", "*"},    {"%41", "%%"}, {utf8ToGbk("张三丰"), utf8ToGbk("密*")},
        {"user", ""},     {"a b+c", "/="},
    };
    for (const auto& [account, password] : cases) {
        const auto parsed = parseCredentialsText(credentialsText(account, password));
        ASSERT_TRUE(parsed) << account;
        EXPECT_EQ(parsed->account, account);
        EXPECT_EQ(parsed->password, password);
    }
}

TEST(CredentialsText, ATextWithoutSeparatorRestoresNothing) {
    // Without a "*" there is no account/password split, so nothing is restored.
    EXPECT_FALSE(parseCredentialsText(""));
    EXPECT_FALSE(parseCredentialsText("abc"));
}

TEST(LoginSettingsText, JoinsAndSplitsTheTwoFlags) {
    EXPECT_EQ(loginSettingsText({"1", "0"}), "1*0");
    EXPECT_EQ(parseLoginSettingsText("0*1"), (LoginFlags{"0", "1"}));
    EXPECT_FALSE(parseLoginSettingsText("1"));
    // "1*" fails like "1": both flags must be non-empty.
    EXPECT_FALSE(parseLoginSettingsText("1*"));
    EXPECT_FALSE(parseLoginSettingsText(""));
}

struct RestoreCase {
    const char* name;
    std::optional<Text> credentials;
    std::optional<Text> settings;
    SavedLoginView expected;
};

TEST(RestoreSavedLogin, FollowsBothFilesAsTheSettingsAllow) {
    const Text saved = credentialsText("abc", "123");
    // The rows trace the rules. Missing or unreadable settings still restore the saved password
    // but clear both boxes. "0*0" and "1*0" drop the password. A saved empty password resets "1*1"
    // to "0","0". Empty credentials with settings restore nothing.
    const std::vector<RestoreCase> cases = {
        {"no files", std::nullopt, std::nullopt, {"", "", false, false, {"0", "0"}}},
        {"credentials only", saved, std::nullopt, {"abc", "123", false, false, {"0", "0"}}},
        {"settings without readable credentials",
         Text(),
         "1*1",
         {"", "", false, false, {"0", "0"}}},
        {"settings only", std::nullopt, "1*1", {"", "", false, false, {"0", "0"}}},
        {"both flags 0", saved, "0*0", {"abc", "", false, false, {"0", "0"}}},
        {"both flags 1", saved, "1*1", {"abc", "123", true, true, {"1", "1"}}},
        {"remember only", saved, "0*1", {"abc", "123", false, true, {"0", "1"}}},
        {"auto without remember", saved, "1*0", {"abc", "", true, false, {"1", "0"}}},
        {"unreadable settings", saved, "1", {"abc", "123", false, false, {"0", "0"}}},
        {"account without password",
         credentialsText("abc", ""),
         "1*1",
         {"abc", "", false, false, {"0", "0"}}},
    };
    for (const RestoreCase& c : cases) {
        // The first argument is the view already typed into the window; it is empty here, so the
        // files alone decide the result.
        const SavedLoginView view = restoreSavedLogin({}, c.credentials, c.settings);
        EXPECT_EQ(view.account, c.expected.account) << c.name;
        EXPECT_EQ(view.password, c.expected.password) << c.name;
        EXPECT_EQ(view.autoLoginChecked, c.expected.autoLoginChecked) << c.name;
        EXPECT_EQ(view.rememberPasswordChecked, c.expected.rememberPasswordChecked) << c.name;
        EXPECT_EQ(view.flags, c.expected.flags) << c.name;
    }
}

TEST(RestoreSavedLogin, TypedTextsCountWhenNoCredentialsAreSaved) {
    const SavedLoginView view =
        restoreSavedLogin({"typed", "pw", false, false, {}}, std::nullopt, "1*1");
    EXPECT_TRUE(view.autoLoginChecked);
    EXPECT_TRUE(view.rememberPasswordChecked);
    EXPECT_EQ(view.password, "pw");
}

TEST(CheckBoxRules, AutoLoginBringsRememberPasswordAndLosingRememberDropsAutoLogin) {
    struct Case {
        bool autoLogin, remember; // states after the click
        bool clickedAutoLogin;
        LoginChoices expected;
    };
    // Turning auto-login on always brings remember on (rows 1 and 2). Turning remember off drops
    // auto-login (row 7). The flags follow the boxes as "1" and "0".
    const std::vector<Case> cases = {
        {true, false, true, {true, true, {"1", "1"}}},
        {true, true, true, {true, true, {"1", "1"}}},
        {false, true, true, {false, true, {"0", "1"}}},
        {false, false, true, {false, false, {"0", "0"}}},
        {false, true, false, {false, true, {"0", "1"}}},
        {true, true, false, {true, true, {"1", "1"}}},
        {true, false, false, {false, false, {"0", "0"}}},
        {false, false, false, {false, false, {"0", "0"}}},
    };
    for (const Case& c : cases) {
        const LoginChoices got = c.clickedAutoLogin
                                     ? afterAutoLoginClicked(c.autoLogin, c.remember)
                                     : afterRememberPasswordClicked(c.autoLogin, c.remember);
        EXPECT_EQ(got.autoLoginChecked, c.expected.autoLoginChecked);
        EXPECT_EQ(got.rememberPasswordChecked, c.expected.rememberPasswordChecked);
        EXPECT_EQ(got.flags, c.expected.flags);
        // The boxes can only ever write three of the four combinations.
        EXPECT_NE(got.flags, (LoginFlags{"1", "0"}));
    }
}

} // namespace
} // namespace velmora
