// The wallet window against a scripted server: the summary display, the page's controls and
// the withdrawal's boxes, requests and reply handling.
#include "wallet_fixture.h"

#include "support/scripted_http_server.h"
#include "support/service_paths.h"

#include "protocol/encoding.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QTimer>
#include <QTabWidget>
#include <QTabBar>
#include <QListWidget>

namespace velmora {
namespace {

using testing::ScriptedHttpServer;
using testing::summaryPath;
using testing::WalletShell;
using testing::withdrawalPath;

// Base64 of the given bytes; callers pass UTF-8 text, as the service writes it.
std::string base64Utf8(const std::string& utf8) {
    return base64Encode(utf8);
}

// A summary reply as the service writes it (UTF-8).
std::string summaryReply(const std::vector<std::pair<std::string, std::string>>& rebates,
                         const std::string& balance, const std::string& pending,
                         const std::string& payoutText, const std::string& withdrawn) {
    // Builds "details|balance*pending*payout*withdrawn", with the details joined by commas as
    // "base64(account)*amount". For example, {{"a","1"}}, "9", "2", "", "3" yields the encoded a,
    // then "*1|9*2**3". An empty payout text leaves its field empty.
    std::string details;
    for (const auto& [account, amount] : rebates) {
        details += (details.empty() ? "" : ",") + base64Utf8(account) + "*" + amount;
    }
    return details + "|" + balance + "*" + pending + "*" +
           (payoutText.empty() ? "" : base64Utf8(payoutText)) + "*" + withdrawn;
}

// Expected in 申请提现信息标签 when a summary shows something pending and no withdrawal reply supplied its
// own message.
const QString pendingNotice = QStringLiteral(
    "已成功发起提现申请！由于提现人数较多，需排队等候，一般3个工作日内到账，请注意查收！");

// Fixture around a scripted HTTP server whose replies each test sets per path and whose received
// requests it inspects.
class WalletWindowTest : public ::testing::Test {
protected:
    WalletWindowTest() {
        // Until a test scripts them, both requests get an empty page, as from a silent service.
        server.answer(summaryPath, "");
        server.answer(withdrawalPath, "");
    }

    ScriptedHttpServer server;
    // Declared after server because members are built in declaration order, and the shell takes
    // the server's host and port.
    WalletShell shell{server.hostPort()};
};

// The wallet's site base comes from the server the shell was started against, and the window stays
// hidden until it is shown.
TEST_F(WalletWindowTest, CaptionAndTheStartUpBase) {
    EXPECT_EQ(shell.wallet().windowTitle(), QStringLiteral("Velmora七星彩荐号器_返利钱包"));
    EXPECT_EQ(shell.wallet().identity().siteBase, "http://" + server.hostPort());
    EXPECT_EQ(shell.wallet().identity().appCode, "qelvarin");
    EXPECT_FALSE(shell.wallet().isVisible());
}

TEST_F(WalletWindowTest, ControlsAtTheirDesignedPlacesAndSizes) {
    shell.showWallet();
    // A pixelSize of -1 skips the font checks for that entry. It is used for the inner tab widget,
    // whose font is not part of the design.
    struct Placed {
        const char* name;
        const char* container;
        QRect rect;
        int pixelSize;
        bool bold;
    };
    const Placed placed[] = {
        {"总收益标签", "选择夹2", {8, 72, 368, 80}, 56, true},
        {"收益明细列表框", "选择夹2", {8, 176, 368, 296}, 16, false},
        {"躺赚按钮", "选择夹2", {8, 520, 368, 48}, 14, false},
        {"账户余额内容标签", "选择夹2", {8, 80, 368, 64}, 56, true},
        {"最近提现内容标签", "选择夹2", {193, 169, 183, 40}, 21, true},
        {"申请提现信息标签", "选择夹2", {8, 210, 368, 24}, 12, false},
        {"选择夹1", "选择夹2", {8, 240, 368, 328}, -1, false},
        {"提现金额编辑框", "选择夹1", {72, 36, 64, 32}, 12, false},
        {"提现金额减按钮", "选择夹1", {136, 52, 24, 16}, 12, false},
        {"提现标签2", "选择夹1", {8, 152, 352, 24}, 16, false},
        {"提现按钮", "选择夹1", {8, 276, 352, 36}, 14, false},
    };
    auto* outer = shell.control<QTabWidget>(QStringLiteral("选择夹2"));
    ASSERT_NE(outer, nullptr);
    // The outer tab widget fills a 384 by 584 area from the window's top-left corner.
    EXPECT_EQ(outer->geometry(), QRect(0, 0, 384, 584));
    ASSERT_EQ(outer->count(), 2);
    EXPECT_EQ(outer->tabText(0), QStringLiteral("收益明细"));
    EXPECT_EQ(outer->tabText(1), QStringLiteral("兑换提现"));
    auto* inner = shell.control<QTabWidget>(QStringLiteral("选择夹1"));
    ASSERT_EQ(inner->count(), 1);
    EXPECT_EQ(inner->tabText(0), QStringLiteral("提现至支付宝或银行卡"));
    // Controls of hidden pages are laid out when their page is first shown.
    outer->setCurrentIndex(1);
    for (const Placed& p : placed) {
        QWidget* widget = shell.control(QString::fromUtf8(p.name));
        QWidget* container = shell.control(QString::fromUtf8(p.container));
        ASSERT_TRUE(widget && container);
        // The position is mapped into the named container, so the rect is checked relative to it
        // even through any widgets in between.
        const QRect actual(widget->mapTo(container, QPoint(0, 0)), widget->size());
        EXPECT_EQ(actual, p.rect) << p.name;
        if (p.pixelSize > 0) {
            EXPECT_EQ(widget->font().pixelSize(), p.pixelSize) << p.name;
            EXPECT_EQ(widget->font().bold(), p.bold) << p.name;
        }
    }
    // The amount box starts at "1" on a fresh show.
    EXPECT_EQ(shell.text(QStringLiteral("提现金额编辑框")), QStringLiteral("1"));
}

TEST_F(WalletWindowTest, SummaryFillsTheWindow) {
    ASSERT_NO_FATAL_FAILURE(
        shell.enterCredentials(QStringLiteral("会员01"), QStringLiteral("pw>>>")));
    shell.markLoggedIn(QStringLiteral("会员01"), QStringLiteral("pw>>>"));
    // The reply encodes balance 12.5, pending 5, withdrawn 100 and a payout text holding both
    // accounts, separated by "|".
    server.answer(summaryPath,
                  summaryReply({{"张三", "5"}, {"lisi", "7.50"}}, "12.5", "5",
                               "支付宝:pay@example.com|储蓄卡:王五 6222020000", "100"));
    shell.showWallet();

    const auto requests = server.requestsTo(summaryPath);
    ASSERT_EQ(requests.size(), 1u);
    // The account is sent in GBK and then request-encoded, and the password is only
    // request-encoded. lx and cz take fixed values.
    EXPECT_EQ(requests[0].target, "/payjs/dl.php?zh=" + toRequestForm(utf8ToGbk("会员01")) +
                                      "&mm=" + toRequestForm("pw>>>") + "&lx=qelvarin&cz=tx");
    EXPECT_EQ(shell.detailLines(),
              QStringList({QStringLiteral("1.返利账号：张三  返利金额：5元"),
                           QStringLiteral("2.返利账号：lisi  返利金额：7.50元")}));
    EXPECT_EQ(shell.text(QStringLiteral("账户余额内容标签")), QStringLiteral("12.5"));
    EXPECT_EQ(shell.text(QStringLiteral("最近提现内容标签")), QStringLiteral("5"));
    EXPECT_EQ(shell.text(QStringLiteral("申请提现信息标签")), pendingNotice);
    EXPECT_EQ(shell.text(QStringLiteral("累计提现内容标签")), QStringLiteral("100"));
    // Total earnings are balance + pending + withdrawn: 12.5 + 5 + 100 = 117.5.
    EXPECT_EQ(shell.text(QStringLiteral("总收益标签")), QStringLiteral("117.5"));
    // The payout text is split at "|". The part after "支付宝:" fills the first box, and the part
    // after "储蓄卡:" splits at its space into payee name 王五 and card 6222020000.
    EXPECT_EQ(shell.text(QStringLiteral("支付宝账号编辑框")), QStringLiteral("pay@example.com"));
    EXPECT_EQ(shell.text(QStringLiteral("收款人姓名编辑框")), QStringLiteral("王五"));
    EXPECT_EQ(shell.text(QStringLiteral("储蓄卡卡号编辑框")), QStringLiteral("6222020000"));
    EXPECT_TRUE(shell.dialogs().boxes.empty());
}

// A click that comes while the summary is fetched acts once the window is filled, never
// between two lines of the list: the fill holds input like every other wait.
TEST_F(WalletWindowTest, AClickDuringARefreshActsAfterTheFill) {
    // Three detail lines give the fill several steps, between which a click acting too early would
    // land.
    ASSERT_NO_FATAL_FAILURE(
        shell.enterCredentials(QStringLiteral("会员01"), QStringLiteral("pw")));
    shell.markLoggedIn(QStringLiteral("会员01"), QStringLiteral("pw"));
    server.answer(summaryPath, summaryReply({{"a", "1"}, {"b", "2"}, {"c", "3"}}, "6", "0", "", "0"));
    shell.showWallet();
    WalletWindow& wallet = shell.wallet();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wallet));
    auto* pages = shell.control<QTabWidget>(QStringLiteral("选择夹2"));
    auto* list = shell.control<QListWidget>(QStringLiteral("收益明细列表框"));
    ASSERT_EQ(pages->currentIndex(), 0);
    const QPoint secondTab =
        pages->tabBar()->mapTo(&wallet, pages->tabBar()->tabRect(1).center());
    // Stays -1 unless the tab change happens, so a click that never acts fails the check below
    // rather than passing by chance.
    int linesWhenTheClickActed = -1;
    QObject::connect(pages, &QTabWidget::currentChanged, pages,
                     [&] { linesWhenTheClickActed = list->count(); });

    // The click comes from inside the refresh's wait, once the summary request is at the service.
    server.hold(summaryPath);
    // Polls every millisecond inside the refresh's event loop. The first summary request came from
    // showWallet, so a count of two means the refresh's request is held at the server. The poll
    // then clicks the second tab and lets the reply go.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        if (server.requestsTo(summaryPath).size() >= 2) {
            poll.stop();
            QTest::mouseClick(wallet.windowHandle(), Qt::LeftButton, {}, secondTab);
            server.release();
        }
    });
    poll.start(1);
    // The timer only fires while this call waits on the event loop, which is what places the click
    // inside the refresh.
    wallet.refreshWallet();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pages->currentIndex() == 1; }, 20'000));
    // Three means the tab changed only after every line of the list was filled.
    EXPECT_EQ(linesWhenTheClickActed, 3);
}

TEST_F(WalletWindowTest, NoticeInThePendingFieldAndUntouchedPayoutBoxes) {
    ASSERT_NO_FATAL_FAILURE(shell.enterCredentials(QStringLiteral("m"), QStringLiteral("p")));
    shell.markLoggedIn(QStringLiteral("m"), QStringLiteral("p"));
    shell.setBox(QStringLiteral("支付宝账号编辑框"), QStringLiteral("kept@x.cn"));
    // The pending field is "0.00" and the payout field is empty. Pending shows as 0, 申请提现信息标签
    // shows "0.00", and the empty payout leaves the typed 支付宝账号编辑框 text alone. Total: 12.5 + 0 +
    // 100 = 112.5.
    server.answer(summaryPath, "|12.5*0.00**100");
    shell.showWallet();
    EXPECT_EQ(shell.text(QStringLiteral("最近提现内容标签")), QStringLiteral("0"));
    EXPECT_EQ(shell.text(QStringLiteral("申请提现信息标签")), QStringLiteral("0.00"));
    EXPECT_EQ(shell.text(QStringLiteral("支付宝账号编辑框")), QStringLiteral("kept@x.cn"));
    EXPECT_EQ(shell.text(QStringLiteral("总收益标签")), QStringLiteral("112.5"));
}

TEST_F(WalletWindowTest, UnusableRepliesLeaveTheResetDisplay) {
    ASSERT_NO_FATAL_FAILURE(shell.enterCredentials(QStringLiteral("m"), QStringLiteral("p")));
    shell.markLoggedIn(QStringLiteral("m"), QStringLiteral("p"));
    // Each reply is unusable: empty, only the separator, without the "|" separator, or not in the
    // reply format at all.
    for (const std::string reply : {"", "|", "12.5*5*x*100", "<html>error</html>"}) {
        // A good summary is shown first, total 1 + ... no, balance 9 + pending 2 + withdrawn 3 =
        // 14, so a display left unreset by the bad reply would be seen.
        server.answer(summaryPath, summaryReply({{"a", "1"}}, "9", "2", "", "3"));
        shell.showWallet();
        ASSERT_EQ(shell.text(QStringLiteral("总收益标签")), QStringLiteral("14"));
        shell.wallet().hide();
        server.answer(summaryPath, reply);
        shell.showWallet();
        for (const char* name :
             {"账户余额内容标签", "累计提现内容标签", "最近提现内容标签", "总收益标签"}) {
            EXPECT_EQ(shell.text(QString::fromUtf8(name)), QStringLiteral("0"))
                << name << " after " << reply;
        }
        EXPECT_EQ(shell.text(QStringLiteral("申请提现信息标签")), QString()) << reply;
        EXPECT_TRUE(shell.detailLines().isEmpty()) << reply;
        shell.wallet().hide();
    }
}

// Closing only hides the wallet, and the main window keeps the same instance. The next show
// fetches the summary again (two requests), rebuilds the list to two lines rather than four, and
// returns to the first page.
TEST_F(WalletWindowTest, CloseHidesAndTheNextShowRebuildsOnTheFirstPage) {
    ASSERT_NO_FATAL_FAILURE(shell.enterCredentials(QStringLiteral("m"), QStringLiteral("p")));
    shell.markLoggedIn(QStringLiteral("m"), QStringLiteral("p"));
    server.answer(summaryPath, summaryReply({{"a", "1"}, {"b", "2"}}, "3", "0", "", "0"));
    shell.showWallet();
    auto* outer = shell.control<QTabWidget>(QStringLiteral("选择夹2"));
    outer->setCurrentIndex(1);
    // close() returns false, so the close event was refused and the window merely hidden.
    EXPECT_FALSE(shell.wallet().close());
    EXPECT_FALSE(shell.wallet().isVisible());
    EXPECT_EQ(shell.mainWindow().walletWindow(), &shell.wallet());
    shell.showWallet();
    EXPECT_EQ(shell.detailLines().size(), 2);
    EXPECT_EQ(outer->currentIndex(), 0);
    EXPECT_EQ(server.requestsTo(summaryPath).size(), 2u);
}

// Without markLoggedIn the wallet reports that the member is not logged in, yet it still fetches
// the summary with the typed credentials.
TEST_F(WalletWindowTest, NotLoggedInNoticeComesFirstAndTheSummaryStillLoads) {
    ASSERT_NO_FATAL_FAILURE(shell.enterCredentials(QStringLiteral("m"), QStringLiteral("p")));
    server.answer(summaryPath, "|8*0**0");
    // Starts at 99 so that an unchanged value shows the box never appeared. Zero means the notice
    // came before any summary request.
    std::size_t requestsAtNotice = 99;
    shell.dialogs().onBox = [&](const testing::RecordedBox&) {
        requestsAtNotice = server.requestsTo(summaryPath).size();
    };
    shell.showWallet();
    ASSERT_EQ(shell.dialogs().boxes.size(), 1u);
    const testing::RecordedBox& box = shell.dialogs().boxes[0];
    EXPECT_EQ(box.title, QStringLiteral("未登录"));
    EXPECT_EQ(box.text, QStringLiteral("软件未登录，请登录后再执行兑换或提现操作。"));
    EXPECT_EQ(box.icon, DialogIcon::information);
    EXPECT_EQ(requestsAtNotice, 0u);
    EXPECT_EQ(shell.text(QStringLiteral("账户余额内容标签")), QStringLiteral("8"));
}

// An empty account box means no summary request is sent, and the display stays at its reset 0.
TEST_F(WalletWindowTest, EmptyAccountBoxesSendNothing) {
    shell.enterCredentials(QString(), QStringLiteral("p"));
    shell.showWallet();
    EXPECT_TRUE(server.requestsTo(summaryPath).empty());
    EXPECT_EQ(shell.text(QStringLiteral("总收益标签")), QStringLiteral("0"));
}

TEST_F(WalletWindowTest, WalletKeepsTheStartUpBaseAfterHostDiscovery) {
    ASSERT_NO_FATAL_FAILURE(shell.enterCredentials(QStringLiteral("m"), QStringLiteral("p")));
    shell.markLoggedIn(QStringLiteral("m"), QStringLiteral("p"));
    // Changing the shared site base after start-up must not redirect the wallet. The request still
    // reaches the scripted server and shows balance 4.
    shell.state().identity.siteBase = "http://127.0.0.1:9";
    server.answer(summaryPath, "|4*0**0");
    shell.showWallet();
    EXPECT_EQ(server.requestsTo(summaryPath).size(), 1u);
    EXPECT_EQ(shell.text(QStringLiteral("账户余额内容标签")), QStringLiteral("4"));
}

// The rebate button opens /news/80.html on the host the shell started with, needing neither a
// login nor a shown wallet.
TEST_F(WalletWindowTest, RebateButtonOpensTheRebatePageOnTheHomeHost) {
    shell.click(QStringLiteral("躺赚按钮"));
    ASSERT_EQ(shell.dialogs().openedAddresses.size(), 1u);
    EXPECT_EQ(shell.dialogs().openedAddresses[0],
              QString::fromStdString("http://" + server.hostPort() + "/news/80.html"));
}

// The withdrawal page with a member logged in and a balance shown.
class WithdrawalTest : public WalletWindowTest {
protected:
    // Each withdrawal test starts with a logged-in member whose credentials appear in the expected
    // request targets.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(
            shell.enterCredentials(QStringLiteral("会员01"), QStringLiteral("secret")));
        shell.markLoggedIn(QStringLiteral("会员01"), QStringLiteral("secret"));
    }
    // Scripts a summary with no details, nothing pending, no payout accounts and nothing
    // withdrawn, then switches to the withdrawal page.
    void showWithBalance(const std::string& balance) {
        server.answer(summaryPath, "|" + balance + "*0**0");
        shell.showWallet();
        shell.control<QTabWidget>(QStringLiteral("选择夹2"))->setCurrentIndex(1);
    }
    QString amount() { return shell.text(QStringLiteral("提现金额编辑框")); }
    void setAmount(const QString& value) { shell.setBox(QStringLiteral("提现金额编辑框"), value); }
    std::vector<QString> boxTexts() {
        std::vector<QString> texts;
        for (const auto& box : shell.dialogs().boxes) {
            texts.push_back(box.text);
        }
        return texts;
    }
    // Controls that must all be disabled while the confirmation question is open or the withdrawal
    // request runs, and enabled again afterwards.
    static inline const QStringList lockedControls = {
        QStringLiteral("提现金额编辑框"),   QStringLiteral("提现金额加按钮"),
        QStringLiteral("提现金额减按钮"),   QStringLiteral("全部提现金额按钮"),
        QStringLiteral("支付宝账号编辑框"), QStringLiteral("收款人姓名编辑框"),
        QStringLiteral("储蓄卡卡号编辑框"), QStringLiteral("提现按钮")};
    int enabledLockedControls() {
        int enabled = 0;
        for (const QString& name : lockedControls) {
            enabled += shell.control(name)->isEnabled() ? 1 : 0;
        }
        return enabled;
    }
};

// Plus and minus move the amount by one within 0 and the 10 balance. Plus at 10 stays 10, minus
// from 1 reaches 0 and stops there, and two pluses from 0 give 2.
TEST_F(WithdrawalTest, PlusAndMinusStayBetweenZeroAndTheBalance) {
    showWithBalance("10");
    setAmount(QStringLiteral("10"));
    shell.click(QStringLiteral("提现金额加按钮"));
    EXPECT_EQ(amount(), QStringLiteral("10"));
    setAmount(QStringLiteral("1"));
    shell.click(QStringLiteral("提现金额减按钮"));
    EXPECT_EQ(amount(), QStringLiteral("0"));
    shell.click(QStringLiteral("提现金额减按钮"));
    EXPECT_EQ(amount(), QStringLiteral("0"));
    shell.click(QStringLiteral("提现金额加按钮"));
    shell.click(QStringLiteral("提现金额加按钮"));
    EXPECT_EQ(amount(), QStringLiteral("2"));
}

// With a zero balance, plus cannot leave 0, and the withdraw click fails on the page's own check
// without any request.
TEST_F(WithdrawalTest, ZeroBalanceLeavesNothingToWithdraw) {
    showWithBalance("0");
    shell.click(QStringLiteral("提现金额加按钮"));
    EXPECT_EQ(amount(), QStringLiteral("0"));
    shell.click(QStringLiteral("提现按钮"));
    ASSERT_EQ(shell.dialogs().boxes.size(), 1u);
    EXPECT_EQ(shell.dialogs().boxes[0].title, QStringLiteral("提现失败"));
    EXPECT_EQ(shell.dialogs().boxes[0].text, QStringLiteral("提现金额不能为0！"));
    EXPECT_TRUE(server.requestsTo(withdrawalPath).empty());
}

TEST_F(WithdrawalTest, WithdrawAllTakesTheBalanceWithDecimals) {
    showWithBalance("12.5");
    shell.click(QStringLiteral("全部提现金额按钮"));
    EXPECT_EQ(amount(), QStringLiteral("12.5"));
    EXPECT_TRUE(shell.dialogs().boxes.empty());

    shell.setBox(QStringLiteral("支付宝账号编辑框"), QStringLiteral("pay@x.cn"));
    shell.dialogs().answers = {true};
    server.answer(withdrawalPath, "cg*已受理");
    shell.click(QStringLiteral("提现按钮"));
    const auto requests = server.requestsTo(withdrawalPath);
    ASSERT_EQ(requests.size(), 1u);
    // The decimal amount from 全部提现金额按钮 travels unchanged as tx=12.5.
    EXPECT_NE(requests[0].target.find("&tx=12.5&txzh="), std::string::npos) << requests[0].target;
}

// A balance below one yuan sets the amount to 0 and shows one information box instead.
TEST_F(WithdrawalTest, WithdrawAllBelowOneYuan) {
    showWithBalance("0.5");
    shell.click(QStringLiteral("全部提现金额按钮"));
    EXPECT_EQ(amount(), QStringLiteral("0"));
    ASSERT_EQ(shell.dialogs().boxes.size(), 1u);
    EXPECT_EQ(shell.dialogs().boxes[0].title, QStringLiteral("余额不足"));
    EXPECT_EQ(shell.dialogs().boxes[0].text,
              QStringLiteral("提现金额不能少于1元，并且金额须为整数！"));
    EXPECT_EQ(shell.dialogs().boxes[0].icon, DialogIcon::information);
}

TEST_F(WithdrawalTest, AmountBoxTakesDigitsAndMinusFromTheKeyboardOnly) {
    showWithBalance("100");
    auto* box = shell.control<QLineEdit>(QStringLiteral("提现金额编辑框"));
    box->selectAll();
    // Only the digits of "4a.x5" are accepted, giving "45". Two backspaces empty the box, and an
    // empty box reads back as "0".
    QTest::keyClicks(box, QStringLiteral("4a.x5"));
    EXPECT_EQ(amount(), QStringLiteral("45"));
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(amount(), QStringLiteral("0"));
    // Pasting still brings decimals in.
    QApplication::clipboard()->setText(QStringLiteral("7.5"));
    box->selectAll();
    box->paste();
    EXPECT_EQ(amount(), QStringLiteral("7.5"));
}

// The payout text is "支付宝:<account>|储蓄卡:<name> <card>", with either side left empty when not
// given. The question names the 支付宝 account whenever one is filled, and only otherwise the card
// and payee.
TEST_F(WithdrawalTest, PayoutTextForEachChoice) {
    struct Case {
        QString alipay, name, card, expectedPayout, expectedQuestion;
    };
    const Case cases[] = {
        {QStringLiteral("pay@x.cn"),
         {},
         {},
         QStringLiteral("支付宝:pay@x.cn|"),
         QStringLiteral("您确定将3元提现到支付宝 pay@x.cn 吗？")},
        {{},
         QStringLiteral("李四"),
         QStringLiteral("6222"),
         QStringLiteral("|储蓄卡:李四 6222"),
         QStringLiteral("您确定将3元提现到 李四 的银行卡 6222 中吗？")},
        {QStringLiteral("pay@x.cn"), QStringLiteral("李四"), QStringLiteral("6222"),
         QStringLiteral("支付宝:pay@x.cn|储蓄卡:李四 6222"),
         QStringLiteral("您确定将3元提现到支付宝 pay@x.cn 吗？")},
    };
    showWithBalance("10");
    // A refusal reply keeps each case from refreshing the summary or changing the balance for the
    // next one.
    server.answer(withdrawalPath, "sb*稍后再试");
    for (const Case& c : cases) {
        shell.dialogs().boxes.clear();
        setAmount(QStringLiteral("3"));
        shell.setBox(QStringLiteral("支付宝账号编辑框"), c.alipay);
        shell.setBox(QStringLiteral("收款人姓名编辑框"), c.name);
        shell.setBox(QStringLiteral("储蓄卡卡号编辑框"), c.card);
        shell.dialogs().answers = {true};
        shell.click(QStringLiteral("提现按钮"));
        ASSERT_EQ(shell.dialogs().boxes.size(), 2u) << c.expectedPayout.toStdString();
        const testing::RecordedBox& question = shell.dialogs().boxes[0];
        EXPECT_EQ(question.title, QStringLiteral("提取现金"));
        EXPECT_EQ(question.icon, DialogIcon::question);
        EXPECT_EQ(question.buttons, DialogButtons::okCancel);
        EXPECT_EQ(question.text, c.expectedQuestion);
        // The last withdrawal request is the one this case's click sent.
        const testing::RecordedRequest request = server.requestsTo(withdrawalPath).back();
        EXPECT_EQ(request.target, "/payjs/zc.php?zh=" + toRequestForm(utf8ToGbk("会员01")) +
                                      "&mm=" + toRequestForm("secret") +
                                      "&tx=3&txzh=" + toRequestForm(fromQString(c.expectedPayout)) +
                                      "&lx=qelvarin&cz=tx");
    }
}

// An accepted request shows the service's message. It then refreshes the summary (the second
// summary request) and leaves that message in 申请提现信息标签, while the amount box keeps 5.
TEST_F(WithdrawalTest, AcceptedRequestRefreshesAndLeavesTheServiceMessage) {
    showWithBalance("10");
    setAmount(QStringLiteral("5"));
    shell.setBox(QStringLiteral("支付宝账号编辑框"), QStringLiteral("pay@x.cn"));
    server.answer(withdrawalPath, "cg*提现申请已受理");
    server.answer(summaryPath, "|5*5*" + base64Utf8("支付宝:pay@x.cn|") + "*0");
    shell.dialogs().answers = {true};
    int enabledDuringRequest = -1;
    shell.dialogs().onBox = [&](const testing::RecordedBox& box) {
        if (box.title == QStringLiteral("申请成功")) {
            // Counted while the success box is up, that is, still inside the request handling.
            // Zero means every locked control was disabled.
            enabledDuringRequest = enabledLockedControls();
        }
    };
    shell.click(QStringLiteral("提现按钮"));

    ASSERT_EQ(shell.dialogs().boxes.size(), 2u);
    EXPECT_EQ(shell.dialogs().boxes[1].title, QStringLiteral("申请成功"));
    EXPECT_EQ(shell.dialogs().boxes[1].text, QStringLiteral("提现申请已受理"));
    EXPECT_EQ(shell.dialogs().boxes[1].icon, DialogIcon::information);
    EXPECT_EQ(enabledDuringRequest, 0);
    EXPECT_EQ(enabledLockedControls(), lockedControls.size());
    EXPECT_EQ(server.requestsTo(summaryPath).size(), 2u);
    EXPECT_EQ(shell.text(QStringLiteral("最近提现内容标签")), QStringLiteral("5"));
    EXPECT_EQ(shell.text(QStringLiteral("申请提现信息标签")), QStringLiteral("提现申请已受理"));
    EXPECT_EQ(amount(), QStringLiteral("5"));
}

TEST_F(WithdrawalTest, AcceptedWithoutMessageKeepsTheRefreshedNotice) {
    showWithBalance("10");
    setAmount(QStringLiteral("5"));
    shell.setBox(QStringLiteral("支付宝账号编辑框"), QStringLiteral("pay@x.cn"));
    // "cg*" with an empty message gives the default success text. The notice label then keeps the
    // pending notice that the refresh set.
    server.answer(withdrawalPath, "cg*");
    server.answer(summaryPath, "|5*5**0");
    shell.dialogs().answers = {true};
    shell.click(QStringLiteral("提现按钮"));
    ASSERT_EQ(shell.dialogs().boxes.size(), 2u);
    EXPECT_EQ(shell.dialogs().boxes[1].title, QStringLiteral("申请成功"));
    EXPECT_EQ(shell.dialogs().boxes[1].text, QStringLiteral("提现申请已提交，请等待处理。"));
    EXPECT_EQ(shell.text(QStringLiteral("申请提现信息标签")), pendingNotice);
}

TEST_F(WithdrawalTest, AcceptedWhileLoggedOutShowsTheNoticeAfterTheSuccessBox) {
    showWithBalance("10");
    // Logged out after the first show, the refresh after success raises the not-logged-in notice
    // as a third box, after the success box.
    shell.state().login.setLoggedOut();
    setAmount(QStringLiteral("2"));
    shell.setBox(QStringLiteral("支付宝账号编辑框"), QStringLiteral("pay@x.cn"));
    server.answer(withdrawalPath, "cg*ok");
    shell.dialogs().answers = {true};
    shell.click(QStringLiteral("提现按钮"));
    ASSERT_EQ(shell.dialogs().boxes.size(), 3u);
    EXPECT_EQ(shell.dialogs().boxes[1].title, QStringLiteral("申请成功"));
    EXPECT_EQ(shell.dialogs().boxes[2].title, QStringLiteral("未登录"));
}

TEST_F(WithdrawalTest, RefusalsAndNetworkErrors) {
    showWithBalance("10");
    setAmount(QStringLiteral("5"));
    shell.setBox(QStringLiteral("支付宝账号编辑框"), QStringLiteral("pay@x.cn"));
    struct Case {
        std::string reply;
        DialogIcon icon;
        QString title, text;
    };
    // After "sb", only the second field becomes the text, an empty one is replaced by a default,
    // and anything else than cg or sb, including an empty reply, is shown as a network error with
    // the stop icon.
    const Case cases[] = {
        {"sb*余额不足*extra", DialogIcon::information, QStringLiteral("申请失败"),
         QStringLiteral("余额不足")},
        {"sb*", DialogIcon::information, QStringLiteral("申请失败"),
         QStringLiteral("提现申请未被受理，请稍后重试。")},
        {"", DialogIcon::stop, QStringLiteral("错误"), QStringLiteral("网络错误：请重试！")},
        {"Internal error", DialogIcon::stop, QStringLiteral("错误"),
         QStringLiteral("网络错误：请重试！")},
    };
    for (const Case& c : cases) {
        shell.dialogs().boxes.clear();
        server.answer(withdrawalPath, c.reply);
        shell.dialogs().answers = {true};
        shell.click(QStringLiteral("提现按钮"));
        ASSERT_EQ(shell.dialogs().boxes.size(), 2u) << c.reply;
        EXPECT_EQ(shell.dialogs().boxes[1].icon, c.icon) << c.reply;
        EXPECT_EQ(shell.dialogs().boxes[1].title, c.title) << c.reply;
        EXPECT_EQ(shell.dialogs().boxes[1].text, c.text) << c.reply;
    }
    // Refusals do not refresh the display.
    EXPECT_EQ(server.requestsTo(summaryPath).size(), 1u);
    // One request was sent per case, and the single summary request is the one from
    // showWithBalance.
    EXPECT_EQ(server.requestsTo(withdrawalPath).size(), 4u);
    EXPECT_EQ(enabledLockedControls(), lockedControls.size());
}

TEST_F(WithdrawalTest, ChecksBeforeAnyRequest) {
    showWithBalance("10");
    struct Case {
        QString amount, alipay, name, card, text;
    };
    const QString noAccount =
        QStringLiteral("支付宝账号或储蓄卡卡号必须选填一个。"
                       "如选择提现到银行卡，收款人姓名和储蓄卡卡号必须填写完整！");
    // Amounts "", "0" and "0.5" fail the amount checks. A payee name without a card, or a card
    // without a name, with no 支付宝 account, fails the account check.
    const Case cases[] = {
        {QString(), QStringLiteral("a"), {}, {}, QStringLiteral("提现金额不能为0！")},
        {QStringLiteral("0"), QStringLiteral("a"), {}, {}, QStringLiteral("提现金额不能为0！")},
        {QStringLiteral("0.5"),
         QStringLiteral("a"),
         {},
         {},
         QStringLiteral("提现金额不能少于1元，并且金额须为整数！")},
        {QStringLiteral("5"), {}, QStringLiteral("李四"), {}, noAccount},
        {QStringLiteral("5"), {}, {}, QStringLiteral("6222"), noAccount},
    };
    auto* amountBox = shell.control<QLineEdit>(QStringLiteral("提现金额编辑框"));
    for (const Case& c : cases) {
        shell.dialogs().boxes.clear();
        {
            // Set the amount as it could arrive by paste, past the normalisation.
            const QSignalBlocker blocker(amountBox);
            // With signals blocked, the text stays as set. An empty amount is not turned into "0"
            // before the click checks it.
            amountBox->setText(c.amount);
        }
        shell.setBox(QStringLiteral("支付宝账号编辑框"), c.alipay);
        shell.setBox(QStringLiteral("收款人姓名编辑框"), c.name);
        shell.setBox(QStringLiteral("储蓄卡卡号编辑框"), c.card);
        shell.click(QStringLiteral("提现按钮"));
        ASSERT_EQ(shell.dialogs().boxes.size(), 1u) << c.text.toStdString();
        EXPECT_EQ(shell.dialogs().boxes[0].title, QStringLiteral("提现失败"));
        EXPECT_EQ(shell.dialogs().boxes[0].text, c.text);
        EXPECT_EQ(shell.dialogs().boxes[0].icon, DialogIcon::information);
    }
    // No case reaches the server, and every failed check leaves the controls enabled.
    EXPECT_TRUE(server.requestsTo(withdrawalPath).empty());
    EXPECT_EQ(enabledLockedControls(), lockedControls.size());
}

TEST_F(WithdrawalTest, CancelledConfirmationSendsNothing) {
    showWithBalance("10");
    setAmount(QStringLiteral("5"));
    shell.setBox(QStringLiteral("收款人姓名编辑框"), QStringLiteral("李四"));
    shell.setBox(QStringLiteral("储蓄卡卡号编辑框"), QStringLiteral("6222"));
    // The confirmation question is answered with cancel: only that one box appears, the controls
    // are disabled while it is open, and nothing is sent.
    shell.dialogs().answers = {false};
    int enabledWhileAsking = -1;
    shell.dialogs().onBox = [&](const testing::RecordedBox&) {
        enabledWhileAsking = enabledLockedControls();
    };
    shell.click(QStringLiteral("提现按钮"));
    EXPECT_EQ(shell.dialogs().boxes.size(), 1u);
    EXPECT_EQ(enabledWhileAsking, 0);
    EXPECT_TRUE(server.requestsTo(withdrawalPath).empty());
    EXPECT_EQ(enabledLockedControls(), lockedControls.size());
}

// Focus goes to the first empty box of 支付宝账号编辑框, 收款人姓名编辑框 and 储蓄卡卡号编辑框, in that order. It goes to
// 储蓄卡卡号编辑框 when all three are filled, whether the click failed a check or the question was
// cancelled.
TEST_F(WithdrawalTest, FocusGoesToTheFirstMissingPayoutBox) {
    showWithBalance("10");
    shell.wallet().activateWindow();
    // focusWidget is only meaningful once the wallet is the active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&shell.wallet()));
    struct Case {
        QString alipay, name, card;
        const char* focused;
    };
    const Case cases[] = {
        {{}, QStringLiteral("李四"), {}, "支付宝账号编辑框"},
        {QStringLiteral("a"), {}, {}, "收款人姓名编辑框"},
        {QStringLiteral("a"), QStringLiteral("李四"), {}, "储蓄卡卡号编辑框"},
        {QStringLiteral("a"), QStringLiteral("李四"), QStringLiteral("6222"), "储蓄卡卡号编辑框"},
    };
    // Any confirmation question is cancelled, so no case sends a request.
    shell.dialogs().defaultAnswer = false;
    for (const Case& c : cases) {
        setAmount(QStringLiteral("5"));
        shell.setBox(QStringLiteral("支付宝账号编辑框"), c.alipay);
        shell.setBox(QStringLiteral("收款人姓名编辑框"), c.name);
        shell.setBox(QStringLiteral("储蓄卡卡号编辑框"), c.card);
        // Focus is put on the button first, so the box focused afterwards can only have been
        // chosen by the click's handling.
        shell.control(QStringLiteral("提现按钮"))->setFocus();
        shell.click(QStringLiteral("提现按钮"));
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromUtf8(c.focused));
    }
}

TEST_F(WithdrawalTest, AmountTravelsPercentEncoded) {
    showWithBalance("10");
    // A pasted amount containing & and = must not add a second tx parameter. It arrives as %26 and
    // %3D, and the server decodes exactly one tx holding the pasted text.
    QApplication::clipboard()->setText(QStringLiteral("5&tx=9"));
    auto* box = shell.control<QLineEdit>(QStringLiteral("提现金额编辑框"));
    box->selectAll();
    box->paste();
    ASSERT_EQ(amount(), QStringLiteral("5&tx=9"));
    shell.setBox(QStringLiteral("支付宝账号编辑框"), QStringLiteral("pay@x.cn"));
    shell.dialogs().answers = {true};
    server.answer(withdrawalPath, "sb*no");
    shell.click(QStringLiteral("提现按钮"));
    const auto requests = server.requestsTo(withdrawalPath);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(requests[0].target.find("&tx=5%26tx%3D9&txzh="), std::string::npos)
        << requests[0].target;
    EXPECT_EQ(requests[0].params.count("tx"), 1u);
    EXPECT_EQ(requests[0].param("tx"), "5&tx=9");
}

} // namespace
} // namespace velmora
