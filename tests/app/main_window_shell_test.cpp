/*
 * Builds the main window with its state, test folders and scripted dialogs, then checks what
 * construction alone sets up: the identity and caption, the narrowed width, the hidden account and
 * wallet windows, and the armed init timer.
 */
#include "account/account_window.h"
#include "support/scripted_dialogs.h"
#include "support/test_environment.h"
#include "ui/main/main_window.h"
#include "wallet/wallet_window.h"

#include <QTimer>

#include <gtest/gtest.h>

namespace velmora {
namespace {

// Members are built in declaration order, so the folders and state exist before the window that
// takes them, and the window is destroyed first.
struct Shell {
    testing::TestFolders folders;
    AppState state;
    MainWindow window{state, testing::testEnvironment(folders), std::make_unique<testing::ScriptedDialogs>()};
};

TEST(MainWindowShell, CreationFillsIdentityAndCaption) {
    Shell shell;
    const AppIdentity& identity = shell.state.identity;
    EXPECT_EQ(identity.productName, utf8ToGbk("Velmora七星彩荐号器"));
    EXPECT_EQ(identity.appCode, "qelvarin");
    EXPECT_EQ(identity.appVersion, "4.2");
    EXPECT_EQ(identity.siteBase, "http://127.0.0.1:9");
    EXPECT_EQ(identity.latestVersion, "0");
    // The caption is the product name followed by "v" and the version, here "4.2".
    EXPECT_EQ(shell.window.windowTitle(), QStringLiteral("Velmora七星彩荐号器v4.2"));
    EXPECT_EQ(shell.state.login.accountParam, "");
    EXPECT_EQ(shell.state.login.passwordParam, "1");
    EXPECT_TRUE(shell.state.drawPeriods.empty());
    EXPECT_TRUE(shell.state.drawDigits.empty());
    EXPECT_TRUE(shell.state.updateReply.empty());
}

TEST(MainWindowShell, NarrowedForTheOverlayButRemembersTheDesignedWidth) {
    Shell shell;
    EXPECT_EQ(shell.state.savedWindowWidth, 1093);
    EXPECT_EQ(shell.window.width(), 849);
}

TEST(MainWindowShell, AccountAndWalletWindowsExistHiddenAndOwned) {
    Shell shell;
    shell.window.show();
    // The wallet is built when first asked for, not at start.
    EXPECT_EQ(shell.window.findChild<WalletWindow*>(), nullptr);
    ASSERT_NE(shell.window.accountWindow(), nullptr);
    ASSERT_NE(shell.window.walletWindow(), nullptr);
    EXPECT_FALSE(shell.window.accountWindow()->isVisible());
    EXPECT_FALSE(shell.window.walletWindow()->isVisible());
    // Both are parented to the main window, so Qt deletes them along with it.
    EXPECT_EQ(shell.window.accountWindow()->parent(), &shell.window);
    EXPECT_EQ(shell.window.walletWindow()->parent(), &shell.window);
}

TEST(MainWindowShell, InitTimerArmedAtSixSecondsAndStoppedByItsFirstTick) {
    Shell shell;
    QTimer* timer = shell.window.findChild<QTimer*>(QStringLiteral("初始化时钟"));
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 6000);
    // Emitting timeout directly runs its slot at once, without waiting six seconds; that slot is
    // what stops the timer.
    ASSERT_TRUE(QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection));
    EXPECT_FALSE(timer->isActive());
}

} // namespace
} // namespace velmora
