// The address and the meaning of the login, password-change and verification requests.
#include "account/account_request_rules.h"

#include "net/request.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// Only the last two values appear in the URLs below: the site base as the prefix, and the second
// value as lx.
const AccountIdentity identity{"product", "qelvarin", "http://host:1"};

// Login and verification build the same dl.php address. The last argument is ignored for both, as
// the "x" passed for verification shows.
TEST(AccountRequestUrl, LoginAndVerificationSendTheBoxesInRequestForm) {
    const Text expected = "http://host:1/payjs/dl.php?zh=" + toRequestForm(utf8ToGbk("张三")) +
                          "&mm=" + toRequestForm(">>>") + "&lx=qelvarin";
    EXPECT_EQ(accountRequestUrl(RequestMode::login, identity, utf8ToGbk("张三"), ">>>", ""),
              expected);
    EXPECT_EQ(accountRequestUrl(RequestMode::verification, identity, utf8ToGbk("张三"), ">>>", "x"),
              expected);
    // This pins the request-form encoding of ">>>" as it stands between the & separators.
    EXPECT_NE(expected.find("&mm=Pj4@&"), Text::npos);
}

// A password change goes to zc.php with cz=mm. The current password is appended as ymm only when
// it is non-empty, e.g. "b2xk" becomes "&ymm=b2xk".
TEST(AccountRequestUrl, PasswordChangeCarriesTheCurrentPasswordOnlyWhenKnown) {
    const Text base = "http://host:1/payjs/zc.php?zh=" + toRequestForm("abc") +
                      "&mm=" + toRequestForm("new") + "&lx=qelvarin&cz=mm";
    EXPECT_EQ(accountRequestUrl(RequestMode::changePassword, identity, "abc", "new", ""), base);
    EXPECT_EQ(accountRequestUrl(RequestMode::changePassword, identity, "abc", "new", "b2xk"),
              base + "&ymm=b2xk");
}

// The status before the first '*' chooses the action, and the message is the next field, with any
// later fields dropped. In login mode, cg also counts as logged in. In verification, ok, empty and
// unknown replies all yield nothing with an empty message. In the other two modes, empty and
// unknown replies yield networkError.
TEST(JudgeAccountReply, EachStatusLeadsToItsAction) {
    struct Case {
        RequestMode mode;
        Text reply;
        ReplyAction action;
        Text message;
    };
    const Text hello = utf8ToGbk("欢迎");
    const std::vector<Case> cases = {
        {RequestMode::login, "ok*" + hello, ReplyAction::loggedIn, hello},
        {RequestMode::login, "cg*" + hello + "*extra", ReplyAction::loggedIn, hello},
        {RequestMode::login, "ok*", ReplyAction::loggedIn, ""},
        {RequestMode::changePassword, "cg*done", ReplyAction::passwordChanged, "done"},
        {RequestMode::verification, "ok*hi", ReplyAction::nothing, ""},
        {RequestMode::login, "cw*no", ReplyAction::refused, "no"},
        {RequestMode::verification, "cw*gone", ReplyAction::refused, "gone"},
        {RequestMode::changePassword, "cw*no", ReplyAction::refused, "no"},
        {RequestMode::changePassword, "sb*bad", ReplyAction::failed, "bad"},
        {RequestMode::verification, "sb*bad", ReplyAction::failed, "bad"},
        // No separator: a failed request.
        {RequestMode::login, "", ReplyAction::networkError, ""},
        {RequestMode::changePassword, "<html>error</html>", ReplyAction::networkError, ""},
        {RequestMode::verification, "", ReplyAction::nothing, ""},
        // Status compared exactly; anything unknown counts as a failed request.
        {RequestMode::login, "OK*x", ReplyAction::networkError, ""},
        {RequestMode::login, " ok*x", ReplyAction::networkError, ""},
        {RequestMode::changePassword, "zz*x", ReplyAction::networkError, ""},
        {RequestMode::verification, "zz*x", ReplyAction::nothing, ""},
        {RequestMode::login, "*x", ReplyAction::networkError, ""},
    };
    // On a failure, each expectation prints the raw reply, so the failing case can be identified.
    for (const Case& c : cases) {
        const AccountReply reply = judgeAccountReply(c.mode, c.reply);
        EXPECT_EQ(reply.action, c.action) << c.reply;
        EXPECT_EQ(reply.message, c.message) << c.reply;
    }
}

} // namespace
} // namespace velmora
