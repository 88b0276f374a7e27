/*
 * Checks the main window's menu bar: the menus and their items in order, and what triggering each
 * item does. Items are looked up by text through menuAction and triggered directly, without
 * clicks. ScriptedDialogs records every message box and opened address, and it can run a callback
 * at the moment a box appears, which the logout test uses to read the login state at that instant.
 * Tests whose result may arrive after trigger() returns poll with waitFor until a box has been
 * recorded.
 */
#include "main_window_fixture.h"

#include "account/account_window.h"
#include "ui/common/overlay_picture.h"
#include "wallet/wallet_window.h"

#include <QMenuBar>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using testing::MainWindowFixture;
using testing::RecordedBox;

// A menu's items by text, a separator written as "-".
QStringList itemsOf(const QMenu* menu) {
    // Writing separators as "-" makes a misplaced separator show up in the list comparison.
    QStringList items;
    for (const QAction* action : menu->actions()) {
        items << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    return items;
}

// Walks the bar's top-level actions, each of which must carry a menu, and compares each menu's
// item list after the count check.
TEST(MainWindowMenus, MenusAndItemsInTheirOrder) {
    const MainWindowFixture fixture;
    QStringList menus;
    QList<QStringList> items;
    for (const QAction* action : fixture.window->menuBar()->actions()) {
        menus << action->text();
        items << itemsOf(action->menu());
    }
    EXPECT_EQ(menus, (QStringList{QStringLiteral("注册登陆"), QStringLiteral("软件升级"),
                                  QStringLiteral("帮助说明"), QStringLiteral("彩票预测"),
                                  QStringLiteral("领取现金红包"), QStringLiteral("数据分析")}));
    // ASSERT first, so the indexed comparisons below never read past the list.
    ASSERT_EQ(items.size(), 6);
    EXPECT_EQ(items[0], (QStringList{QStringLiteral("会员登录"), QStringLiteral("退出登陆"),
                                     QStringLiteral("-"), QStringLiteral("修改密码")}));
    EXPECT_EQ(items[1], (QStringList{QStringLiteral("检查更新"), QStringLiteral("-"),
                                     QStringLiteral("访问Velmora软件工作室官方网站")}));
    EXPECT_EQ(items[2], (QStringList{QStringLiteral("使用说明"), QStringLiteral("-"),
                                     QStringLiteral("关于我们")}));
    EXPECT_EQ(items[3], QStringList{QStringLiteral("彩票预测结果")});
    EXPECT_EQ(items[4], QStringList{QStringLiteral("查看收益并提取现金")});
    EXPECT_EQ(items[5], (QStringList{QStringLiteral("号码走势"), QStringLiteral("预测战绩"),
                                     QStringLiteral("我的彩票")}));
}

// Items that point at web pages only open their addresses, in trigger order; no message box may
// appear.
TEST(MainWindowMenus, WebPageItemsOpenTheirAddressesOnTheHomeHost) {
    MainWindowFixture fixture;
    fixture.window->menuAction(QStringLiteral("访问Velmora软件工作室官方网站"))->trigger();
    fixture.window->menuAction(QStringLiteral("彩票预测结果"))->trigger();
    EXPECT_EQ(fixture.dialogs->openedAddresses,
              (std::vector<QString>{QStringLiteral("http://127.0.0.1:9"),
                                    QStringLiteral("http://127.0.0.1:9/news/news.php?class2=81")}));
    EXPECT_TRUE(fixture.dialogs->boxes.empty());
}

// The about box is an information box with a single OK button; its text is compared whole, \r\n
// pairs included, and it names the home host twice.
TEST(MainWindowMenus, AboutBoxTellsWhatTheProgramIsAndWhoMakesIt) {
    MainWindowFixture fixture;
    fixture.window->menuAction(QStringLiteral("关于我们"))->trigger();
    ASSERT_EQ(fixture.dialogs->boxes.size(), 1u);
    const RecordedBox& box = fixture.dialogs->boxes.front();
    EXPECT_EQ(box.icon, DialogIcon::information);
    EXPECT_EQ(box.buttons, DialogButtons::ok);
    EXPECT_EQ(box.title, QStringLiteral("Velmora七星彩荐号器v4.2"));
    EXPECT_EQ(box.text,
              QStringLiteral(
                  "\"Velmora七星彩荐号器\"为中国体育彩票-七星彩号码分析推荐工具，专为中奖而生！"
                  "\r\n\r\n"
                  "独家装备新一代随机数推算内核，通过计算机强大的计算能力，多核心多线程运算海量"
                  "科学公式与数据，实现了人脑难以达到的效率与精准。还不赶快推荐一注试试？说不定"
                  "下一期五百万就是您的！"
                  "\r\n\r\n\r\n"
                  "出品：Velmora软件工作室\r\n\r\n"
                  "交流群：Velmora彩友交流群\r\n\r\n"
                  "官方网站：http://127.0.0.1:9\r\n\r\n"
                  "彩票预测：http://127.0.0.1:9/news/news.php?class2=81\r\n\r\n"));
}

// Each case gets a new fixture, so the account window starts hidden and its caption suffix comes
// from that item alone.
TEST(MainWindowMenus, AccountItemsPrepareTheAccountWindow) {
    struct Case {
        const char16_t* item;
        const char16_t* captionSuffix;
    };
    const Case cases[] = {{u"会员登录", u"_登陆"}, {u"修改密码", u"_改密"}};
    for (const Case& c : cases) {
        MainWindowFixture fixture;
        AccountWindow* account = fixture.window->accountWindow();
        // accountWindow() hands back the window unshown; triggering the item must show it, with
        // the title ending in the item's suffix.
        ASSERT_FALSE(account->isVisible());
        fixture.window->menuAction(QString::fromUtf16(c.item))->trigger();
        EXPECT_TRUE(account->isVisible());
        EXPECT_EQ(account->windowTitle(),
                  QStringLiteral("Velmora七星彩荐号器") + QString::fromUtf16(c.captionSuffix));
    }
}

TEST(MainWindowMenus, LogoutReportsSuccessOnceLoggedOut) {
    MainWindowFixture fixture;
    // Login params are filled in first so there is a session for the item to end.
    fixture.state.login.accountParam = "bWVtYmVy";
    fixture.state.login.passwordParam = "c2VjcmV0";
    bool loggedOutWhenReported = false;
    // Runs when the box is recorded, so loggedIn() is read at the moment success is reported; the
    // test thus demands the logout before the report, not after it.
    fixture.dialogs->onBox = [&](const RecordedBox&) {
        loggedOutWhenReported = !fixture.state.login.loggedIn();
    };
    fixture.window->menuAction(QStringLiteral("退出登陆"))->trigger();
    // Polled because the report need not come within trigger().
    ASSERT_TRUE(fixture.waitFor([&] { return !fixture.dialogs->boxes.empty(); }));
    const RecordedBox& box = fixture.dialogs->boxes.back();
    EXPECT_EQ(box.icon, DialogIcon::information);
    EXPECT_EQ(box.title, QStringLiteral("成功"));
    EXPECT_EQ(box.text, QStringLiteral("退出登陆成功！"));
    EXPECT_TRUE(loggedOutWhenReported);
}

// With nothing reachable the check must still end in a box, titled as already up to date and
// naming the current version v4.2.
TEST(MainWindowMenus, UpdateCheckFromTheMenuReportsNoNewerVersionWhenNoneIsKnown) {
    MainWindowFixture fixture; // nothing listens on the home host: no version is learnt
    fixture.window->menuAction(QStringLiteral("检查更新"))->trigger();
    ASSERT_TRUE(fixture.waitFor([&] { return !fixture.dialogs->boxes.empty(); }));
    EXPECT_EQ(fixture.dialogs->boxes.back().title, QStringLiteral("已是最新版本"));
    EXPECT_EQ(fixture.dialogs->boxes.back().text,
              QStringLiteral("Velmora七星彩荐号器v4.2 已是最新版本!"));
}

// The window is widened to state.savedWindowWidth and the picture box hidden first, so the item
// itself must narrow the window to 849, show the overlay on the guide's first page, select its
// sequence and reset the click count to zero.
TEST(MainWindowMenus, GuideItemsShowTheirFirstPageOnANarrowedWindow) {
    struct Case {
        const char16_t* item;
        OverlaySequence sequence;
        const char16_t* page;
    };
    const Case cases[] = {{u"使用说明", OverlaySequence::usageGuide, u"guidePage1"},
                          {u"查看收益并提取现金", OverlaySequence::walletGuide, u"guidePage4"}};
    for (const Case& c : cases) {
        MainWindowFixture fixture;
        ASSERT_TRUE(fixture.showActive());
        fixture.window->resize(fixture.state.savedWindowWidth, fixture.window->height());
        fixture.control<QWidget>(QStringLiteral("教程图片框"))->hide();
        fixture.window->menuAction(QString::fromUtf16(c.item))->trigger();
        const auto* picture = fixture.control<OverlayPicture>(QStringLiteral("教程图片框"));
        EXPECT_EQ(fixture.window->width(), 849);
        EXPECT_TRUE(picture->isVisible());
        EXPECT_TRUE(fixture.control<QWidget>(QStringLiteral("教程透明标签"))->isVisible());
        EXPECT_EQ(picture->pictureName(), QString::fromUtf16(c.page));
        EXPECT_EQ(fixture.window->tutorialOverlay().sequence(), c.sequence);
        EXPECT_EQ(fixture.window->tutorialOverlay().clicks(), 0);
    }
}

} // namespace
} // namespace velmora
