// The wallet end to end against the reference service: a member with rebates sees them,
// withdraws, and sees the pending withdrawal; the service's refusals reach the member.
#include "wallet_fixture.h"

#include "support/service_process.h"

namespace velmora {
namespace {

using testing::ServiceProcess;
using testing::WalletShell;

// Fixture with one member, 张三 with password 12345, who holds two rebates of 12.5 and 30, so the
// service reports a balance of 42.5. The shell is given the same credentials and marked logged in
// before each test runs.
class WalletServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(service.addMember("张三", "12345"));
        ASSERT_TRUE(service.addRebate("张三", "lucky8", "12.5"));
        ASSERT_TRUE(service.addRebate("张三", "小王", "30"));
        ASSERT_NO_FATAL_FAILURE(
            shell.enterCredentials(QStringLiteral("张三"), QStringLiteral("12345")));
        shell.markLoggedIn(QStringLiteral("张三"), QStringLiteral("12345"));
    }

    // Fills the four payout boxes and clicks the withdraw button. The name and card default to
    // empty, so a call that passes only an amount and the 支付宝账号编辑框 text asks for that payout
    // alone.
    void withdraw(const QString& amount, const QString& alipay, const QString& name = {},
                  const QString& card = {}) {
        shell.setBox(QStringLiteral("提现金额编辑框"), amount);
        shell.setBox(QStringLiteral("支付宝账号编辑框"), alipay);
        shell.setBox(QStringLiteral("收款人姓名编辑框"), name);
        shell.setBox(QStringLiteral("储蓄卡卡号编辑框"), card);
        // The scripted yes answers the confirmation question, so a withdrawal that passes the
        // page's checks records two boxes: the question, then the result.
        shell.dialogs().answers = {true};
        shell.click(QStringLiteral("提现按钮"));
    }
    // Precondition: at least one box has been recorded since the last clear.
    const testing::RecordedBox& lastBox() { return shell.dialogs().boxes.back(); }

    ServiceProcess service;
    // Declared after service because members are built in declaration order, and the shell needs
    // the running service's host and port.
    WalletShell shell{service.hostPort()};
};

// Balance 12.5 + 30 = 42.5. With nothing pending or withdrawn, 总收益标签 shows the same 42.5. No box
// may appear for a logged-in member.
TEST_F(WalletServiceTest, RebatesFillTheWindow) {
    shell.showWallet();
    EXPECT_TRUE(shell.dialogs().boxes.empty());
    const QStringList lines = shell.detailLines();
    ASSERT_EQ(lines.size(), 2);
    // The service does not fix the order of the rebate lines, so lucky8 may be numbered 1 or 2.
    EXPECT_TRUE(lines.contains(QStringLiteral("1.返利账号：lucky8  返利金额：12.5元")) ||
                lines.contains(QStringLiteral("2.返利账号：lucky8  返利金额：12.5元")))
        << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines.join(QString()).contains(QStringLiteral("返利账号：小王  返利金额：30元")));
    EXPECT_EQ(shell.text(QStringLiteral("账户余额内容标签")), QStringLiteral("42.5"));
    EXPECT_EQ(shell.text(QStringLiteral("最近提现内容标签")), QStringLiteral("0"));
    EXPECT_EQ(shell.text(QStringLiteral("累计提现内容标签")), QStringLiteral("0"));
    EXPECT_EQ(shell.text(QStringLiteral("申请提现信息标签")), QString());
    EXPECT_EQ(shell.text(QStringLiteral("总收益标签")), QStringLiteral("42.5"));
}

// Withdrawing 10 of 42.5 leaves 32.5 in 账户余额内容标签 and 10 in 最近提现内容标签. 总收益标签 stays 32.5 + 10 + 0 =
// 42.5.
TEST_F(WalletServiceTest, AcceptedWithdrawalShowsThePendingAmountAfterTheRefresh) {
    shell.showWallet();
    withdraw(QStringLiteral("10"), QStringLiteral("pay@example.com"));
    ASSERT_EQ(shell.dialogs().boxes.size(), 2u);
    EXPECT_EQ(shell.dialogs().boxes[0].text,
              QStringLiteral("您确定将10元提现到支付宝 pay@example.com 吗？"));
    EXPECT_EQ(lastBox().title, QStringLiteral("申请成功"));
    const QString message = lastBox().text;
    EXPECT_TRUE(message.startsWith(QStringLiteral("提现申请已提交"))) << message.toStdString();
    EXPECT_EQ(shell.text(QStringLiteral("账户余额内容标签")), QStringLiteral("32.5"));
    EXPECT_EQ(shell.text(QStringLiteral("最近提现内容标签")), QStringLiteral("10"));
    EXPECT_EQ(shell.text(QStringLiteral("总收益标签")), QStringLiteral("42.5"));
    // After an accepted request, 申请提现信息标签 carries the text of the success box, not the fixed
    // pending notice.
    EXPECT_EQ(shell.text(QStringLiteral("申请提现信息标签")), message);

    // The service keeps the payout accounts: the next show fills them from its reply.
    shell.wallet().hide();
    // Emptying the box first means the expected text can only come from the summary fetched on the
    // next show.
    shell.setBox(QStringLiteral("支付宝账号编辑框"), QString());
    shell.showWallet();
    EXPECT_EQ(shell.text(QStringLiteral("支付宝账号编辑框")), QStringLiteral("pay@example.com"));
    EXPECT_EQ(shell.text(QStringLiteral("最近提现内容标签")), QStringLiteral("10"));
    // This show has no withdrawal reply to take a message from, so the label falls back to the
    // fixed pending notice.
    EXPECT_EQ(
        shell.text(QStringLiteral("申请提现信息标签")),
        QStringLiteral(
            "已成功发起提现申请！由于提现人数较多，需排队等候，一般3个工作日内到账，请注意查收！"));

    // Once paid out, the amount moves to the withdrawn total.
    const auto listed = service.run({"withdrawals"});
    ASSERT_EQ(listed.exitStatus, 0);
    // The first withdrawal's id is the first line's text before its first tab; this member has
    // exactly one withdrawal.
    const std::string id = listed.out.substr(0, listed.out.find('\t'));
    ASSERT_EQ(service.run({"withdrawals", "--approve", id}).exitStatus, 0);
    shell.wallet().hide();
    shell.showWallet();
    // Approval moves the 10 from pending to withdrawn, and the total is still 32.5 + 0 + 10 =
    // 42.5.
    EXPECT_EQ(shell.text(QStringLiteral("最近提现内容标签")), QStringLiteral("0"));
    EXPECT_EQ(shell.text(QStringLiteral("累计提现内容标签")), QStringLiteral("10"));
    EXPECT_EQ(shell.text(QStringLiteral("总收益标签")), QStringLiteral("42.5"));
}

TEST_F(WalletServiceTest, BankCardWithdrawalIsKeptAsThePayoutAccount) {
    shell.showWallet();
    // A payee name with a space cannot be told from the card number: refused with the reason.
    withdraw(QStringLiteral("5"), QString(), QStringLiteral("李 四"),
             QStringLiteral("6222020011223344"));
    EXPECT_EQ(lastBox().title, QStringLiteral("申请失败"));
    EXPECT_EQ(lastBox().text, QStringLiteral("收款人姓名不能含有空格，请重新填写"));

    // A card number typed in groups is paid to whole and comes back without its spaces.
    withdraw(QStringLiteral("5"), QString(), QStringLiteral("李四"),
             QStringLiteral("6222 0200 1122 3344"));
    ASSERT_EQ(lastBox().title, QStringLiteral("申请成功")) << lastBox().text.toStdString();
    // Both boxes are emptied so that the values checked after the next show must come from the
    // service.
    shell.setBox(QStringLiteral("收款人姓名编辑框"), QString());
    shell.setBox(QStringLiteral("储蓄卡卡号编辑框"), QString());
    shell.wallet().hide();
    shell.showWallet();
    EXPECT_EQ(shell.text(QStringLiteral("收款人姓名编辑框")), QStringLiteral("李四"));
    // The card number typed as "6222 0200 1122 3344" comes back as one unbroken run of digits.
    EXPECT_EQ(shell.text(QStringLiteral("储蓄卡卡号编辑框")), QStringLiteral("6222020011223344"));
    EXPECT_EQ(shell.text(QStringLiteral("支付宝账号编辑框")), QString());
    const auto listed = service.run({"withdrawals"});
    // The service's withdrawal listing holds the payout text in the form "储蓄卡:name card", with the
    // spaces already gone.
    EXPECT_NE(listed.out.find("储蓄卡:李四 6222020011223344"), std::string::npos) << listed.out;
}

TEST_F(WalletServiceTest, RefusalsOfTheService) {
    shell.showWallet();
    // Whole yuan only: a pasted decimal passes the page's checks and the service refuses it.
    withdraw(QStringLiteral("12.5"), QStringLiteral("pay@example.com"));
    EXPECT_EQ(lastBox().title, QStringLiteral("申请失败"));
    EXPECT_EQ(lastBox().text, QStringLiteral("提现金额须为不少于1元的整数"));

    withdraw(QStringLiteral("3"), QStringLiteral("pay@example.com"));
    ASSERT_EQ(lastBox().title, QStringLiteral("申请成功"));
    // The first withdrawal of 3 is still pending, so the service refuses a second one.
    withdraw(QStringLiteral("3"), QStringLiteral("pay@example.com"));
    EXPECT_EQ(lastBox().title, QStringLiteral("申请失败"));
    EXPECT_EQ(lastBox().text, QStringLiteral("您已有一笔提现正在处理中，请到账后再申请"));
    // The refused request leaves the 3 from the accepted one in 最近提现内容标签.
    EXPECT_EQ(shell.text(QStringLiteral("最近提现内容标签")), QStringLiteral("3"));

    // The wrong password is entered without marking the shell logged in again. The confirmation
    // question still appears, and the service's refusal follows it, hence two new boxes.
    shell.enterCredentials(QStringLiteral("张三"), QStringLiteral("54321"));
    const std::size_t boxesBefore = shell.dialogs().boxes.size();
    withdraw(QStringLiteral("3"), QStringLiteral("pay@example.com"));
    ASSERT_EQ(shell.dialogs().boxes.size(), boxesBefore + 2);
    EXPECT_EQ(lastBox().title, QStringLiteral("申请失败"));
    EXPECT_FALSE(lastBox().text.isEmpty());
}

// A summary request the service refuses shows no box and leaves the reset display: a balance of 0
// and no detail lines.
TEST_F(WalletServiceTest, WrongPasswordShowsNothingButTheResetDisplay) {
    shell.enterCredentials(QStringLiteral("张三"), QStringLiteral("54321"));
    shell.showWallet();
    EXPECT_TRUE(shell.dialogs().boxes.empty());
    EXPECT_EQ(shell.text(QStringLiteral("账户余额内容标签")), QStringLiteral("0"));
    EXPECT_TRUE(shell.detailLines().isEmpty());
}

// 全部提现金额按钮 copies the whole 42.5 balance, decimals included. A following click on plus is expected
// to give 42, a whole number not above the balance.
TEST_F(WalletServiceTest, WithdrawAllOfADecimalBalance) {
    shell.showWallet();
    shell.control<QTabWidget>(QStringLiteral("选择夹2"))->setCurrentIndex(1);
    shell.click(QStringLiteral("全部提现金额按钮"));
    EXPECT_EQ(shell.text(QStringLiteral("提现金额编辑框")), QStringLiteral("42.5"));
    EXPECT_TRUE(shell.dialogs().boxes.empty());
    shell.click(QStringLiteral("提现金额加按钮"));
    EXPECT_EQ(shell.text(QStringLiteral("提现金额编辑框")), QStringLiteral("42"));
}

} // namespace
} // namespace velmora
