// The login window: its two modes and their layout, the confirm checks, keys, closing, footer
// and the limits of its edit boxes.
#include "tests/account/account_fixture.h"

#include <QCloseEvent>
#include <QScreen>

namespace velmora::testing {
namespace {

class AccountWindowTest : public AccountFixture {
protected:
    // Types each character as a key press, as a member would (QTest::keyClicks takes ASCII only).
    static void typeKeys(QWidget* box, const QString& text) {
        // Each QChar goes out as its own click carrying that text and Qt::Key_unknown, so the box
        // sees typed text rather than a key code, which lets non-ASCII characters through.
        for (const QChar character : text) {
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(character),
                                Qt::NoModifier);
        }
    }

    // SetUp only builds the main window, so each test starts with the login window hidden and its
    // clock idle until the test calls prepare().
    void SetUp() override { createMainWindow(); }

    // Vertical centring of the whole window, frame included, with integer halves.
    void expectCentredVertically() {
        // The expected y is half the screen height minus half the frame height, each rounded down.
        // For example, a 1080 screen and a 301 frame give 540 - 150 = 390. Only y is checked; x is
        // left to each test.
        const int screenHeight = account().screen()->geometry().height();
        EXPECT_EQ(account().frameGeometry().y(),
                  screenHeight / 2 - account().frameGeometry().height() / 2);
    }
};

TEST_F(AccountWindowTest, CreatedHiddenWithEveryControlNamedAndTheTimerIdle) {
    EXPECT_FALSE(account().isVisible());
    for (const char* name : {"账号标签", "密码标签", "确认密码标签", "版权标签"}) {
        // Each label and edit name is looked up, but the returned pointer is not used, so these
        // loops only exercise the lookup by object name.
        label(name);
    }
    for (const char* name : {"账号编辑框", "密码编辑框", "确认密码编辑框"}) {
        edit(name);
    }
    EXPECT_EQ(checkBox("自动登录选择框")->text(), QStringLiteral("自动登陆"));
    EXPECT_EQ(checkBox("记住密码选择框")->text(), QStringLiteral("记住密码"));
    EXPECT_EQ(button("修改密码按钮")->text(), QStringLiteral("修改密码"));
    EXPECT_EQ(button("修改密码按钮")->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(label("版权标签")->cursor().shape(), Qt::PointingHandCursor);
    // The ASSERT stops the test on a null timer, so the isActive() call below never goes through a
    // null pointer.
    ASSERT_NE(clock(), nullptr);
    EXPECT_FALSE(clock()->isActive());
    EXPECT_FALSE(account().verificationActive());
    EXPECT_EQ(account().requestMode(), RequestMode::none);
    // The extra parentheses keep the comma inside LoginFlags{"0", "0"} from splitting the macro's
    // arguments.
    EXPECT_EQ(account().loginFlags(), (LoginFlags{"0", "0"}));
}

TEST_F(AccountWindowTest, LoginModeLayout) {
    // The window is moved while in change-password mode and then switched back. The x of 123 must
    // survive the switch, while y is worked out again for centring.
    prepare(AccountMode::changePassword);
    account().move(123, 10);
    prepare(AccountMode::login);
    EXPECT_TRUE(account().isVisible());
    EXPECT_EQ(account().windowTitle(), QStringLiteral("Velmora七星彩荐号器_登陆"));
    EXPECT_EQ(label("账号标签")->text(), QStringLiteral("登陆账号："));
    EXPECT_EQ(label("密码标签")->text(), QStringLiteral("登陆密码："));
    EXPECT_TRUE(edit("密码编辑框")->isVisible());
    EXPECT_FALSE(label("确认密码标签")->isVisible());
    EXPECT_FALSE(edit("确认密码编辑框")->isVisible());
    for (const char* name : {"自动登录选择框", "记住密码选择框", "修改密码按钮"}) {
        EXPECT_TRUE(control<QWidget>(name)->isVisible()) << name;
        // Both check boxes and the change-password button share one row at y 136 in login mode.
        EXPECT_EQ(control<QWidget>(name)->y(), 136) << name;
    }
    EXPECT_EQ(button("注册登录按钮")->y(), 168);
    EXPECT_EQ(button("注册登录按钮")->text(), QStringLiteral("立 即 登 录"));
    EXPECT_EQ(label("版权标签")->y(), 248);
    EXPECT_EQ(account().height(), 270);
    // frameGeometry is used, so the 123 from move() is checked on the frame, not the client area.
    EXPECT_EQ(account().frameGeometry().x(), 123);
    expectCentredVertically();
}

TEST_F(AccountWindowTest, ChangePasswordModeLayoutKeepsTheTypedTexts) {
    type("账号编辑框", "abc");
    type("密码编辑框", "12345");
    // All three boxes are filled before the switch. Afterwards only the confirmation box is
    // expected to be empty, while the account and password keep their text.
    type("确认密码编辑框", "old");
    prepare(AccountMode::changePassword);
    EXPECT_EQ(account().windowTitle(), QStringLiteral("Velmora七星彩荐号器_改密"));
    EXPECT_EQ(label("账号标签")->text(), QStringLiteral("用户账号："));
    EXPECT_EQ(label("密码标签")->text(), QStringLiteral("重设密码："));
    EXPECT_EQ(label("确认密码标签")->text(), QStringLiteral("确认密码："));
    EXPECT_TRUE(edit("确认密码编辑框")->isVisible());
    EXPECT_EQ(edit("确认密码编辑框")->text(), QString());
    for (const char* name : {"自动登录选择框", "记住密码选择框", "修改密码按钮"}) {
        EXPECT_FALSE(control<QWidget>(name)->isVisible()) << name;
    }
    // The confirmation row adds 24 pixels. The button goes from 168 to 192, the footer from 248 to
    // 272 and the height from 270 to 294.
    EXPECT_EQ(button("注册登录按钮")->y(), 192);
    EXPECT_EQ(button("注册登录按钮")->text(), QStringLiteral("修 改 密 码"));
    EXPECT_EQ(label("版权标签")->y(), 272);
    EXPECT_EQ(account().height(), 294);
    expectCentredVertically();
    EXPECT_EQ(edit("账号编辑框")->text(), QStringLiteral("abc"));
    EXPECT_EQ(edit("密码编辑框")->text(), QStringLiteral("12345"));

    // Back to login mode: the rows move back up, the window shrinks and is centred again.
    prepare(AccountMode::login);
    // Returning to login mode brings back exactly the login figures, so the 24-pixel shift is not
    // applied twice.
    EXPECT_EQ(label("版权标签")->y(), 248);
    EXPECT_EQ(account().height(), 270);
    expectCentredVertically();
}

TEST_F(AccountWindowTest, TheChangePasswordButtonOpensThatModeWithTheWindowsOwnIdentity) {
    // A custom title base and site base are given here, so the "name_改密" title and the siteBase
    // check show that the button reuses this identity.
    account().prepareAccountWindow(AccountMode::login, "name", "code", "http://elsewhere");
    button("修改密码按钮")->click();
    EXPECT_EQ(account().windowTitle(), QStringLiteral("name_改密"));
    EXPECT_EQ(account().accountIdentity().siteBase, "http://elsewhere");
}

// Each row is one rejected confirm: the inputs, the error text, the control that should get focus,
// and what the two password boxes hold afterwards.
struct ConfirmCase {
    const char* name;
    AccountMode mode;
    QString account, password, confirmation;
    QString expectedText; // empty: the request is sent
    const char* focus;
    QString passwordAfter, confirmationAfter;
};

TEST_F(AccountWindowTest, ConfirmChecksInTheirOrder) {
    const QString mismatch = QStringLiteral("两次密码输入不一致，请重新输入密码！");
    // The rows show the order of the checks. An empty account wins even in change mode with both
    // passwords filled, and those passwords are kept. A mismatch empties both password boxes and
    // focuses the password box. In login mode a missing password leaves the confirmation box as it
    // was.
    const std::vector<ConfirmCase> cases = {
        {"no account", AccountMode::login, "", "", "", QStringLiteral("账号不能为空！"),
         "账号编辑框", "", ""},
        {"no password", AccountMode::login, "abc", "", "x", QStringLiteral("密码不能为空！"),
         "密码编辑框", "", "x"},
        {"no account in change mode", AccountMode::changePassword, "", "1", "2",
         QStringLiteral("账号不能为空！"), "账号编辑框", "1", "2"},
        {"mismatch", AccountMode::changePassword, "abc", "123", "124", mismatch, "密码编辑框", "",
         ""},
    };
    for (const ConfirmCase& c : cases) {
        prepare(c.mode);
        type("账号编辑框", c.account);
        type("密码编辑框", c.password);
        type("确认密码编辑框", c.confirmation);
        // The box list is cleared so that each case counts only the dialog its own click raised.
        dialogs->boxes.clear();
        button("注册登录按钮")->click();
        // The ASSERT keeps boxes[0] below from being read when no dialog appeared.
        ASSERT_EQ(dialogs->boxes.size(), 1u) << c.name;
        EXPECT_EQ(dialogs->boxes[0].icon, DialogIcon::stop) << c.name;
        EXPECT_EQ(dialogs->boxes[0].title, QStringLiteral("错误")) << c.name;
        EXPECT_EQ(dialogs->boxes[0].text, c.expectedText) << c.name;
        EXPECT_EQ(account().focusWidget(), control<QWidget>(c.focus)) << c.name;
        EXPECT_EQ(edit("账号编辑框")->text(), c.account) << c.name;
        EXPECT_EQ(edit("密码编辑框")->text(), c.passwordAfter) << c.name;
        EXPECT_EQ(edit("确认密码编辑框")->text(), c.confirmationAfter) << c.name;
        EXPECT_TRUE(button("注册登录按钮")->isEnabled()) << c.name;
        EXPECT_FALSE(account().requestRunning()) << c.name;
    }
    // No case may reach the server, which shows that every check runs before any request is sent.
    EXPECT_TRUE(server.requestsTo(loginPath).empty());
    EXPECT_TRUE(server.requestsTo(changePath).empty());
}

TEST_F(AccountWindowTest, LoginModeNeverComparesTheConfirmationBox) {
    server.queueReply(loginPath, "cw*no");
    prepare(AccountMode::login);
    type("账号编辑框", "abc");
    type("密码编辑框", "123");
    // The confirmation box differs from the password, yet the login request is still sent, so
    // login mode skips the mismatch check.
    type("确认密码编辑框", "999");
    confirmAndWait();
    EXPECT_EQ(server.requestsTo(loginPath).size(), 1u);
    EXPECT_EQ(account().requestMode(), RequestMode::login);
}

TEST_F(AccountWindowTest, EnterAndTabMoveAlongTheRowsAndConfirmAtTheLast) {
    server.answer(loginPath, "cw*no");
    server.answer(changePath, "sb*no");
    // sent counts finished change requests. Each key round adds one change request and one login
    // request, so both server counts equal sent after each round.
    std::size_t sent = 0;
    // Return, keypad Enter and Tab must all behave alike: they move to the next row, and on the
    // last row they confirm.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Tab}) {
        prepare(AccountMode::changePassword);
        type("账号编辑框", "abc");
        type("密码编辑框", "123");
        type("确认密码编辑框", "123");
        QTest::keyClick(edit("账号编辑框"), key);
        EXPECT_EQ(account().focusWidget(), edit("密码编辑框")) << key;
        QTest::keyClick(edit("密码编辑框"), key);
        EXPECT_EQ(account().focusWidget(), edit("确认密码编辑框")) << key;
        // Moving focus sends nothing, so the count stays at the earlier rounds' total until the
        // key is pressed on the last row.
        EXPECT_EQ(server.requestsTo(changePath).size(), sent) << key;
        QTest::keyClick(edit("确认密码编辑框"), key);
        // The test waits for the request to finish before the next prepare(), so the modes never
        // overlap a running request.
        ASSERT_TRUE(waitUntil([&] { return !account().requestRunning(); }));
        ++sent;
        EXPECT_EQ(server.requestsTo(changePath).size(), sent) << key;

        // In login mode the password box is the last row.
        prepare(AccountMode::login);
        type("账号编辑框", "abc");
        type("密码编辑框", "123");
        // With the confirmation row hidden, the key on the password box confirms straight away.
        QTest::keyClick(edit("密码编辑框"), key);
        ASSERT_TRUE(waitUntil([&] { return !account().requestRunning(); }));
        EXPECT_EQ(server.requestsTo(loginPath).size(), sent) << key;
    }
}

TEST_F(AccountWindowTest, EditBoxesHoldAFixedNumberOfGbkBytesAndMaskPasswordsWithStars) {
    prepare(AccountMode::changePassword);
    typeKeys(edit("账号编辑框"), QStringLiteral("abcdefgh"));
    // Eight ASCII letters stop at six, so the account box holds six bytes.
    EXPECT_EQ(edit("账号编辑框")->text(), QStringLiteral("abcdef"));
    edit("账号编辑框")->clear();
    typeKeys(edit("账号编辑框"), QStringLiteral("张三丰李"));
    // Each Chinese character takes two GBK bytes. Three fill the six bytes, and the fourth would
    // need bytes seven and eight, so it is refused.
    EXPECT_EQ(edit("账号编辑框")->text(), QStringLiteral("张三丰"));
    edit("账号编辑框")->clear();
    typeKeys(edit("账号编辑框"), QStringLiteral("aőb"));
    // A character with no GBK form is dropped without using up a byte, and the characters around
    // it are kept.
    EXPECT_EQ(edit("账号编辑框")->text(), QStringLiteral("ab")) << "a character GBK cannot hold";
    for (const char* name : {"密码编辑框", "确认密码编辑框"}) {
        typeKeys(edit(name), QStringLiteral("12张34"));
        // "12张3" is 1 + 1 + 2 + 1 = 5 bytes, and the final "4" would be a sixth, so each password
        // box holds five bytes.
        EXPECT_EQ(edit(name)->text(), QStringLiteral("12张3")) << name;
        EXPECT_EQ(edit(name)->echoMode(), QLineEdit::Password) << name;
        // The display shows one star per character, so the two-byte character still shows as a
        // single star.
        EXPECT_EQ(edit(name)->displayText(), QStringLiteral("****")) << name;
    }
    EXPECT_EQ(edit("账号编辑框")->echoMode(), QLineEdit::Normal);
}

TEST_F(AccountWindowTest, ClosingHidesAndStopsTheClockUnlessAVerificationIsActive) {
    prepare(AccountMode::login);
    clock()->start(10000);
    // Closing hides the window and stops a running clock, but the window object stays, as the
    // non-null accountWindow() shows.
    account().close();
    EXPECT_FALSE(account().isVisible());
    EXPECT_FALSE(clock()->isActive());
    EXPECT_NE(window->accountWindow(), nullptr);

    // Once a login has started a verification, closing still hides the window but leaves the clock
    // running.
    logIn(QStringLiteral("abc"), QStringLiteral("123"));
    ASSERT_TRUE(account().verificationActive());
    prepare(AccountMode::login);
    account().close();
    EXPECT_FALSE(account().isVisible());
    EXPECT_TRUE(clock()->isActive());
}

TEST_F(AccountWindowTest, TheFooterOpensTheHomePage) {
    prepare(AccountMode::login);
    QTest::mouseClick(label("版权标签"), Qt::LeftButton);
    ASSERT_EQ(dialogs->openedAddresses.size(), 1u);
    EXPECT_EQ(dialogs->openedAddresses[0], QString::fromStdString("http://" + server.hostPort()));
}

} // namespace
} // namespace velmora::testing
