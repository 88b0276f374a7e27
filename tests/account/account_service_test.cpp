// A member of the reference service logs in from the menu, stays verified, changes the password,
// logs out, and is logged in by itself at the next start when the check boxes say so.
#include "support/service_process.h"
#include "tests/account/account_fixture.h"

#include <QAction>

namespace velmora::testing {
namespace {

class AccountServiceTest : public AccountWindowFixture {
protected:
    AccountServiceTest() { EXPECT_TRUE(service.addMember("张三", "12345")); }
    ~AccountServiceTest() override { window.reset(); }

    Text peerHostPort() const override { return service.hostPort(); }

    void menu(const char* item) { window->menuAction(QString::fromUtf8(item))->trigger(); }
    // The last box shown, as "title: text".
    QString lastBox() const {
        return dialogs->boxes.empty() ? QString()
                                      : dialogs->boxes.back().title + QStringLiteral(": ") +
                                            dialogs->boxes.back().text;
    }

    ServiceProcess service;
};

TEST_F(AccountServiceTest, AMemberLogsInStaysVerifiedChangesThePasswordAndLogsOut) {
    createMainWindow();
    menu("会员登录");
    ASSERT_TRUE(account().isVisible());
    type("账号编辑框", QStringLiteral("张三"));
    type("密码编辑框", QStringLiteral("12345"));
    control<QCheckBox>("记住密码选择框")->click();
    confirmAndWait();
    EXPECT_EQ(lastBox(), QStringLiteral("已登陆: 登录成功，欢迎使用！"));
    EXPECT_EQ(state.login.accountParam, toRequestForm(utf8ToGbk("张三")));
    EXPECT_FALSE(account().isVisible());

    // Verified every tick while the password holds.
    tick();
    tick();
    EXPECT_TRUE(state.login.loggedIn());
    EXPECT_EQ(dialogs->boxes.size(), 1u);

    menu("修改密码");
    type("密码编辑框", QStringLiteral("54321"));
    type("确认密码编辑框", QStringLiteral("54321"));
    confirmAndWait();
    EXPECT_EQ(lastBox(), QStringLiteral("已修改: 密码修改成功，请使用新密码重新登录！"));
    EXPECT_FALSE(state.login.loggedIn());
    EXPECT_FALSE(account().verificationTimer()->isActive());
    ASSERT_TRUE(account().isVisible());
    EXPECT_EQ(control<QLineEdit>("密码编辑框")->text(), QStringLiteral("54321"));

    // The old password no longer works; the new one does, straight from the reopened window.
    confirmAndWait();
    EXPECT_EQ(dialogs->boxes.back().title, QStringLiteral("已登陆"));
    EXPECT_TRUE(state.login.loggedIn());

    menu("退出登陆");
    EXPECT_EQ(lastBox(), QStringLiteral("成功: 退出登陆成功！"));
    EXPECT_FALSE(state.login.loggedIn());
    EXPECT_FALSE(account().verificationTimer()->isActive());
}

TEST_F(AccountServiceTest, AWrongPasswordIsRefusedAndAChangeNeedsALogin) {
    createMainWindow();
    menu("会员登录");
    type("账号编辑框", QStringLiteral("张三"));
    type("密码编辑框", QStringLiteral("99999"));
    confirmAndWait();
    EXPECT_EQ(dialogs->boxes.back().title, QStringLiteral("登陆失败"));
    EXPECT_FALSE(state.login.loggedIn());

    // Logged out there is no current password to send, and the service keeps the password.
    menu("修改密码");
    type("密码编辑框", QStringLiteral("11111"));
    type("确认密码编辑框", QStringLiteral("11111"));
    confirmAndWait();
    EXPECT_EQ(dialogs->boxes.back().title, QStringLiteral("修改失败"));
    menu("会员登录");
    type("密码编辑框", QStringLiteral("12345"));
    confirmAndWait();
    EXPECT_EQ(dialogs->boxes.back().title, QStringLiteral("已登陆"));
}

TEST_F(AccountServiceTest, AnUnreachableServiceKeepsTheMemberLoggedIn) {
    createMainWindow();
    menu("会员登录");
    type("账号编辑框", QStringLiteral("张三"));
    type("密码编辑框", QStringLiteral("12345"));
    confirmAndWait();
    ASSERT_TRUE(state.login.loggedIn());
    service.kill();
    tick();
    EXPECT_TRUE(state.login.loggedIn());
    EXPECT_TRUE(account().verificationTimer()->isActive());
    EXPECT_EQ(dialogs->boxes.size(), 1u);
}

TEST_F(AccountServiceTest, TheNextStartLogsInByItselfWhenTheBoxesSaySo) {
    createMainWindow();
    menu("会员登录");
    type("账号编辑框", QStringLiteral("张三"));
    type("密码编辑框", QStringLiteral("12345"));
    control<QCheckBox>("自动登录选择框")->click();
    confirmAndWait();
    ASSERT_TRUE(state.login.loggedIn());

    restart();
    EXPECT_EQ(control<QLineEdit>("账号编辑框")->text(), QStringLiteral("张三"));
    EXPECT_TRUE(control<QCheckBox>("自动登录选择框")->isChecked());
    waitForRequest();
    EXPECT_TRUE(state.login.loggedIn());
    EXPECT_FALSE(account().isVisible());
    EXPECT_EQ(lastBox(), QStringLiteral("已登陆: 登录成功，欢迎使用！"));
}

} // namespace
} // namespace velmora::testing
