// Login, verification, password change and logout against a scripted peer.
#include "tests/account/account_fixture.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace velmora::testing {
namespace {

// Each session test starts with a draws reply queued and the main window already created.
class AccountSessionTest : public AccountFixture {
protected:
    void SetUp() override {
        server.answer(drawsPath, "2024001*1234567*note|");
        createMainWindow();
    }

    // What the login window and the main window show at one moment.
    struct Moment {
        bool windowVisible;
        LoginState login;
        bool clockActive;
        int clockInterval;
        bool verificationActive;
        // Counts the draws requests so far, so a snapshot taken when a box appears can be compared
        // with the final count.
        std::size_t drawRequests;
        bool credentialsSaved;
    };
    // Takes every value in one call. Called from dialogs->onBox, it captures the state at the
    // moment a box is shown, before any later step runs.
    Moment now() {
        return {account().isVisible(),
                state.login,
                clock()->isActive(),
                clock()->interval(),
                account().verificationActive(),
                server.requestsTo(drawsPath).size(),
                fileExists(savedPath(savedCredentialsSuffix()))};
    }
    // The three recommendation labels, set to something else so a reset shows.
    void markRecommendationLabels() {
        for (const char* name : {"精选号码标签", "综合号1标签", "综合号2标签"}) {
            mainLabel(name)->setText(QStringLiteral("1 2 3"));
        }
    }
    // Finds the label by object name among the main window's children.
    QLabel* mainLabel(const char* name) {
        return window->findChild<QLabel*>(QString::fromUtf8(name));
    }
    // The reset expected after a logout: an empty account param, a password param of "1", the
    // clock and verification stopped, and all three labels showing "未 推 荐". Exactly one more draws
    // request is expected, sent with those logged-out values.
    void expectLoggedOutWithFullReset(std::size_t drawRequestsBefore) {
        EXPECT_EQ(state.login.accountParam, "");
        EXPECT_EQ(state.login.passwordParam, "1");
        EXPECT_FALSE(clock()->isActive());
        EXPECT_FALSE(account().verificationActive());
        for (const char* name : {"精选号码标签", "综合号1标签", "综合号2标签"}) {
            EXPECT_EQ(mainLabel(name)->text(), QStringLiteral("未 推 荐")) << name;
        }
        const auto draws = server.requestsTo(drawsPath);
        ASSERT_EQ(draws.size(), drawRequestsBefore + 1);
        EXPECT_EQ(draws.back().value("zh"), "");
        EXPECT_EQ(draws.back().value("mm"), "1");
        EXPECT_EQ(draws.back().value("sc"), "");
    }
};

// The reply "ok*欢迎回来*more" has a third field, but the box shows only the second. When the box
// appears, the window is already hidden and the state holds the new params. The clock runs every
// 10000 ms, verification is on and the credentials are saved. The draws request has already been
// sent, so none follows the box.
TEST_F(AccountSessionTest, ASuccessfulLoginActsInItsOrderAndEndsWithTheServicesMessage) {
    std::optional<Moment> atBox;
    dialogs->onBox = [&](const RecordedBox& box) {
        if (box.title == QStringLiteral("已登陆")) {
            atBox = now();
        }
    };
    server.queueReply(loginPath, "ok*欢迎回来*more");
    prepare(AccountMode::login);
    type("账号编辑框", QStringLiteral("张三"));
    // "a+b" contains "+", so the mm field is compared with its request form, not with the raw
    // text.
    type("密码编辑框", QStringLiteral("a+b"));
    checkBox("记住密码选择框")->click();
    confirmAndWait();

    const auto logins = server.requestsTo(loginPath);
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].value("zh"), toRequestForm(utf8ToGbk("张三")));
    EXPECT_EQ(logins[0].value("mm"), toRequestForm("a+b"));
    EXPECT_EQ(logins[0].value("lx"), "qelvarin");

    ASSERT_TRUE(atBox);
    EXPECT_FALSE(atBox->windowVisible);
    EXPECT_EQ(atBox->login.accountParam, toRequestForm(utf8ToGbk("张三")));
    EXPECT_EQ(atBox->login.passwordParam, toRequestForm("a+b"));
    EXPECT_TRUE(atBox->clockActive);
    EXPECT_EQ(atBox->clockInterval, 10000);
    EXPECT_TRUE(atBox->verificationActive);
    EXPECT_TRUE(atBox->credentialsSaved);
    const auto draws = server.requestsTo(drawsPath);
    ASSERT_EQ(atBox->drawRequests, draws.size());
    ASSERT_FALSE(draws.empty());
    EXPECT_EQ(draws.back().value("zh"), toRequestForm(utf8ToGbk("张三")));
    EXPECT_EQ(draws.back().value("mm"), toRequestForm("a+b"));
    EXPECT_EQ(draws.back().value("sc"), "");

    ASSERT_EQ(dialogs->boxes.size(), 1u);
    EXPECT_EQ(dialogs->boxes[0].icon, DialogIcon::information);
    EXPECT_EQ(dialogs->boxes[0].text, QStringLiteral("欢迎回来"));
    // The mode is now verification, so the following ticks verify the login instead of logging in
    // again.
    EXPECT_EQ(account().requestMode(), RequestMode::verification);
    EXPECT_EQ(savedCredentials(), credentialsText(utf8ToGbk("张三"), "a+b"));
    for (const char* name : {"账号编辑框", "密码编辑框", "确认密码编辑框", "自动登录选择框",
                             "记住密码选择框", "修改密码按钮", "注册登录按钮"}) {
        EXPECT_TRUE(control<QWidget>(name)->isEnabled()) << name;
    }
}

// The tick sends a verification as a second request to the login path. While the answer is held,
// every control is disabled and further ticks start no request. The successful verification shows
// no box.
TEST_F(AccountSessionTest, ControlsAreDisabledWhileARequestRunsAndATickThenIsSkipped) {
    logIn(QStringLiteral("abc"), QStringLiteral("123"));
    server.hold();
    server.queueReply(loginPath, "ok*again");
    // Emitting the clock's timeout directly runs the tick's handler at once instead of waiting for
    // the interval.
    QMetaObject::invokeMethod(clock(), "timeout", Qt::DirectConnection);
    ASSERT_TRUE(account().requestRunning());
    ASSERT_TRUE(waitUntil([&] { return server.requestsTo(loginPath).size() == 2; }));
    for (const char* name : {"账号编辑框", "密码编辑框", "确认密码编辑框", "自动登录选择框",
                             "记住密码选择框", "修改密码按钮", "注册登录按钮"}) {
        EXPECT_FALSE(control<QWidget>(name)->isEnabled()) << name;
    }
    // Two more ticks while the first verification waits: neither starts a second worker.
    QMetaObject::invokeMethod(clock(), "timeout", Qt::DirectConnection);
    QMetaObject::invokeMethod(clock(), "timeout", Qt::DirectConnection);
    server.release();
    ASSERT_TRUE(waitUntil([&] { return !account().requestRunning(); }));
    EXPECT_EQ(server.requestsTo(loginPath).size(), 2u);
    EXPECT_TRUE(button("注册登录按钮")->isEnabled());
    EXPECT_TRUE(state.login.loggedIn());
    EXPECT_EQ(dialogs->boxes.size(), 1u) << "a verification that succeeds says nothing";
}

TEST_F(AccountSessionTest, ARefusedLoginLogsOutWithTheFullReset) {
    markRecommendationLabels();
    std::size_t drawsBefore = 0;
    server.queueReply(loginPath, "cw*账号或密码错误");
    prepare(AccountMode::login);
    type("账号编辑框", "abc");
    type("密码编辑框", "bad");
    // The count is taken after prepare and typing, so only the reset's draws request is counted.
    drawsBefore = server.requestsTo(drawsPath).size();
    confirmAndWait();
    expectLoggedOutWithFullReset(drawsBefore);
    ASSERT_EQ(dialogs->boxes.size(), 1u);
    EXPECT_EQ(dialogs->boxes[0].title, QStringLiteral("登陆失败"));
    EXPECT_EQ(dialogs->boxes[0].text, QStringLiteral("账号或密码错误"));
    EXPECT_EQ(dialogs->boxes[0].icon, DialogIcon::information);
    EXPECT_TRUE(account().isVisible()) << "a refused login leaves the window for another try";
    EXPECT_FALSE(fileExists(savedPath(savedCredentialsSuffix())));
}

// A "cw" and an "sb" verification reply both log the member out with the full reset. They differ
// only in the box title, "登陆失败" for cw and "修改失败" for sb.
TEST_F(AccountSessionTest, ARefusedOrFailedVerificationLogsTheMemberOut) {
    for (const auto& [reply, title] :
         {std::pair{"cw*您的账号已在别处登陆", QStringLiteral("登陆失败")},
          std::pair{"sb*会员已到期", QStringLiteral("修改失败")}}) {
        // Each round logs in again, since the round before it ended logged out. The boxes are
        // cleared so that only the verification's box counts.
        logIn(QStringLiteral("abc"), QStringLiteral("123"));
        ASSERT_EQ(account().requestMode(), RequestMode::verification);
        markRecommendationLabels();
        dialogs->boxes.clear();
        server.queueReply(loginPath, reply);
        const std::size_t drawsBefore = server.requestsTo(drawsPath).size();
        tick();
        const auto verifications = server.requestsTo(loginPath);
        EXPECT_EQ(verifications.back().value("zh"), toRequestForm("abc"));
        EXPECT_EQ(verifications.back().value("mm"), toRequestForm("123"));
        expectLoggedOutWithFullReset(drawsBefore);
        ASSERT_EQ(dialogs->boxes.size(), 1u);
        EXPECT_EQ(dialogs->boxes[0].title, title);
    }
}

// An empty reply, an HTML page and an unknown status each leave the login, the clock, verification
// and the mode unchanged, and none of them shows a box.
TEST_F(AccountSessionTest, AVerificationWithoutAnAnswerKeepsTheMemberLoggedIn) {
    logIn(QStringLiteral("abc"), QStringLiteral("123"));
    const LoginState before = state.login;
    dialogs->boxes.clear();
    for (const char* reply : {"", "<html>502</html>", "zz*unknown"}) {
        server.queueReply(loginPath, reply);
        tick();
        EXPECT_EQ(state.login.accountParam, before.accountParam) << reply;
        EXPECT_TRUE(clock()->isActive()) << reply;
        EXPECT_TRUE(account().verificationActive()) << reply;
        EXPECT_EQ(account().requestMode(), RequestMode::verification) << reply;
    }
    EXPECT_TRUE(dialogs->boxes.empty());
}

TEST_F(AccountSessionTest, AFailedLoginRequestReportsANetworkErrorAndChangesNothing) {
    // For a login, an empty reply, one without "*" and an unknown status each give a single stop
    // box titled "错误". The member stays logged out, the clock stays off, and the window stays open
    // with its button enabled.
    for (const char* reply : {"", "no separator", "zz*unknown status"}) {
        server.queueReply(loginPath, reply);
        prepare(AccountMode::login);
        type("账号编辑框", "abc");
        type("密码编辑框", "123");
        dialogs->boxes.clear();
        confirmAndWait();
        ASSERT_EQ(dialogs->boxes.size(), 1u) << reply;
        EXPECT_EQ(dialogs->boxes[0].icon, DialogIcon::stop);
        EXPECT_EQ(dialogs->boxes[0].title, QStringLiteral("错误"));
        EXPECT_EQ(dialogs->boxes[0].text, QStringLiteral("网络错误：请重试！"));
        EXPECT_FALSE(state.login.loggedIn());
        EXPECT_FALSE(clock()->isActive());
        EXPECT_TRUE(account().isVisible());
        EXPECT_TRUE(button("注册登录按钮")->isEnabled());
    }
}

// The change request sends the account as zh, the new password as mm, cz set to "mm" and the old
// passwordParam as ymm. When the "已修改" box appears the member is already logged out. The window
// then reopens in login mode with the account and the new password filled in.
TEST_F(AccountSessionTest, APasswordChangeLogsOutAndReopensLoginWithTheNewPassword) {
    logIn(QStringLiteral("abc"), QStringLiteral("old"));
    // Copied before the change, since the change's logout resets passwordParam to "1".
    const Text oldPasswordParam = state.login.passwordParam;
    prepare(AccountMode::changePassword);
    type("密码编辑框", "new");
    type("确认密码编辑框", "new");
    markRecommendationLabels();
    std::optional<Moment> atBox;
    dialogs->onBox = [&](const RecordedBox& box) {
        if (box.title == QStringLiteral("已修改")) {
            atBox = now();
        }
    };
    server.queueReply(changePath, "cg*密码修改成功");
    const std::size_t drawsBefore = server.requestsTo(drawsPath).size();
    confirmAndWait();

    const auto changes = server.requestsTo(changePath);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].value("zh"), toRequestForm("abc"));
    EXPECT_EQ(changes[0].value("mm"), toRequestForm("new"));
    EXPECT_EQ(changes[0].value("cz"), "mm");
    EXPECT_EQ(changes[0].value("ymm"), oldPasswordParam);
    ASSERT_TRUE(atBox);
    EXPECT_FALSE(atBox->login.loggedIn());
    EXPECT_FALSE(atBox->clockActive);
    EXPECT_FALSE(atBox->verificationActive);
    expectLoggedOutWithFullReset(drawsBefore);

    EXPECT_TRUE(account().isVisible());
    EXPECT_EQ(button("注册登录按钮")->text(), QStringLiteral("立 即 登 录"));
    EXPECT_FALSE(edit("确认密码编辑框")->isVisible());
    EXPECT_EQ(edit("账号编辑框")->text(), QStringLiteral("abc"));
    EXPECT_EQ(edit("密码编辑框")->text(), QStringLiteral("new"));
    EXPECT_EQ(account().height(), 270);
    // The saved login keeps the account of the last successful login; a login with the new
    // password rewrites it.
    EXPECT_EQ(parseCredentialsText(savedCredentials())->account, "abc");
}

// While logged out there is no ymm field at all, not even an empty one, and the "sb" reply gives
// "修改失败".
TEST_F(AccountSessionTest, ALoggedOutPasswordChangeSendsNoCurrentPassword) {
    server.queueReply(changePath, "sb*请先登陆");
    prepare(AccountMode::changePassword);
    type("账号编辑框", "abc");
    type("密码编辑框", "new");
    type("确认密码编辑框", "new");
    confirmAndWait();
    const auto changes = server.requestsTo(changePath);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_FALSE(changes[0].has("ymm"));
    ASSERT_EQ(dialogs->boxes.size(), 1u);
    EXPECT_EQ(dialogs->boxes[0].title, QStringLiteral("修改失败"));
}

// An empty reply to the change leaves the member logged in and the mode at changePassword. The
// next tick then sends the change again instead of a verification.
TEST_F(AccountSessionTest, AnUnansweredPasswordChangeIsSentAgainByTheNextTick) {
    logIn(QStringLiteral("abc"), QStringLiteral("old"));
    prepare(AccountMode::changePassword);
    type("密码编辑框", "new");
    type("确认密码编辑框", "new");
    server.queueReply(changePath, "");
    confirmAndWait();
    EXPECT_TRUE(state.login.loggedIn());
    EXPECT_EQ(account().requestMode(), RequestMode::changePassword);
    server.queueReply(changePath, "sb*x");
    tick();
    EXPECT_EQ(server.requestsTo(changePath).size(), 2u);
}

// Logging out while already logged out still does the full reset, draws request included. After a
// real login, the menu's logout stops the clock but leaves verificationActive and the verification
// mode as they were.
TEST_F(AccountSessionTest, LogoutWhileLoggedOutIsHarmlessAndKeepsTheVerificationFlag) {
    markRecommendationLabels();
    const std::size_t drawsBefore = server.requestsTo(drawsPath).size();
    account().logout();
    expectLoggedOutWithFullReset(drawsBefore);

    logIn(QStringLiteral("abc"), QStringLiteral("123"));
    account().logout();
    EXPECT_FALSE(state.login.loggedIn());
    EXPECT_FALSE(clock()->isActive());
    EXPECT_TRUE(account().verificationActive()) << "the menu's logout leaves the flag as it was";
    EXPECT_EQ(account().requestMode(), RequestMode::verification);
}

TEST_F(AccountSessionTest, ClosingTheProgramDuringARequestWaitsForItAndShowsNothing) {
    server.hold();
    server.queueReply(loginPath, "ok*late");
    prepare(AccountMode::login);
    type("账号编辑框", "abc");
    type("密码编辑框", "123");
    int boxesShown = 0;
    dialogs->onBox = [&boxesShown](const RecordedBox&) { ++boxesShown; };
    button("注册登录按钮")->click();
    ASSERT_TRUE(waitUntil([&] { return !server.requestsTo(loginPath).empty(); }));
    // The answer comes while the window is being destroyed; it is never acted on.
    std::thread releaser([&] { server.release(); });
    window.reset();
    dialogs = nullptr;
    releaser.join();
    EXPECT_EQ(boxesShown, 0);
    EXPECT_FALSE(state.login.loggedIn());
    EXPECT_FALSE(fileExists(savedPath(savedCredentialsSuffix())));
}

// Closes the program while the service holds the running request. The window gives the transfer
// up instead of waiting for the service: it is gone while the service has still not answered.
// Should it wait anyway, a watchdog lets the service answer after ten seconds, so the test
// fails instead of hanging.
void expectClosingGivesUpTheHeldRequest(std::unique_ptr<MainWindow>& window,
                                        ScriptedHttpServer& server, std::size_t answeredBefore) {
    // The watchdog waits up to 10 seconds for closed. If the window is still not gone by then, it
    // releases the server so a window that waits can finish.
    std::mutex mutex;
    std::condition_variable closedSignal;
    bool closed = false;
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        if (!closedSignal.wait_for(lock, std::chrono::seconds(10), [&] { return closed; })) {
            server.release();
        }
    });
    window.reset();
    {
        // closed is set under the mutex before the notify, so the watchdog's predicate sees it and
        // the wake-up cannot be lost.
        const std::lock_guard lock(mutex);
        closed = true;
    }
    closedSignal.notify_all();
    watchdog.join();
    // A zero wait checks at once whether one more login answer than before was given. If it was,
    // the window only closed after the watchdog released the service.
    EXPECT_FALSE(server.waitForAnswers(loginPath, answeredBefore + 1, std::chrono::milliseconds(0)))
        << "the window waited for the service's answer";
}

TEST_F(AccountSessionTest, ClosingTheProgramDuringALoginGivesUpItsTransfer) {
    // Only answers on the login path are held. answeredBefore is 0 because no login has been
    // answered yet.
    server.hold(loginPath);
    prepare(AccountMode::login);
    type("账号编辑框", "abc");
    type("密码编辑框", "123");
    button("注册登录按钮")->click();
    ASSERT_TRUE(server.waitForRequests(loginPath, 1));
    expectClosingGivesUpTheHeldRequest(window, server, 0);
    dialogs = nullptr;
    EXPECT_FALSE(state.login.loggedIn());
}

TEST_F(AccountSessionTest, ClosingTheProgramDuringAVerificationGivesUpItsTransfer) {
    // The logIn call already got one login-path answer, so the verification is the second request
    // and answeredBefore is 1.
    logIn(QStringLiteral("abc"), QStringLiteral("123"));
    server.hold(loginPath);
    QMetaObject::invokeMethod(clock(), "timeout", Qt::DirectConnection);
    ASSERT_TRUE(server.waitForRequests(loginPath, 2));
    expectClosingGivesUpTheHeldRequest(window, server, 1);
    dialogs = nullptr;
}

} // namespace
} // namespace velmora::testing
