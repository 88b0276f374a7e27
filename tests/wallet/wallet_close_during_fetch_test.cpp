// Closing the wallet, or the main window, while the wallet waits for a request the service
// holds: the window closes at once, the request is given up, and nothing follows it.
#include "wallet_fixture.h"

#include "support/close_during_fetch.h"
#include "support/scripted_http_server.h"
#include "support/service_paths.h"

#include <QDir>
#include <QFile>

#include <chrono>
#include <string>

namespace velmora {
namespace {

using namespace std::chrono_literals;
using testing::CloseRoute;
using testing::CloseWhileWaiting;
using testing::ScriptedHttpServer;
using testing::summaryPath;
using testing::WalletShell;
using testing::withdrawalPath;

// The files of a folder with their bytes.
std::map<QString, QByteArray> filesIn(const QString& folder) {
    // Only regular files are read. A file that cannot be opened is left out of the map.
    std::map<QString, QByteArray> files;
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        QFile file(QDir(folder).filePath(name));
        if (file.open(QIODevice::ReadOnly)) {
            files[name] = file.readAll();
        }
    }
    return files;
}

// Which window a case closes while the request is held.
enum class Closed { wallet, mainWindow };

struct CloseCase {
    const char* name;
    Closed closed;
    CloseRoute route;
};

class CloseDuringWalletFetch : public ::testing::TestWithParam<CloseCase> {
protected:
    void SetUp() override {
        // The wallet identifies the member by the account window's boxes and by the login state,
        // so SetUp fills both before any request.
        ASSERT_NO_FATAL_FAILURE(
            shell.enterCredentials(QStringLiteral("会员01"), QStringLiteral("secret")));
        shell.markLoggedIn(QStringLiteral("会员01"), QStringLiteral("secret"));
        // The withdrawal path answers at once unless a test holds it.
        server.answer(withdrawalPath, "cg*提现申请已受理");
        // The main window is shown only for the case that closes it, so that case has a visible
        // window to close.
        if (GetParam().closed == Closed::mainWindow) {
            shell.mainWindow().show();
        }
        // A saved file from an earlier session, which the close must leave as it is.
        QFile saved(QDir(shell.mainWindow().environment().documentsFolder).filePath("earlier.dat"));
        ASSERT_TRUE(saved.open(QIODevice::WriteOnly));
        // A baseline file. savedFiles is compared before and after the close, so anything written,
        // changed or removed shows up.
        saved.write("kept as it was");
    }

    QWidget& closedWindow() {
        // The two branches have different types, WalletWindow and MainWindow. Casting one to
        // QWidget& gives the conditional a common type.
        return GetParam().closed == Closed::wallet ? static_cast<QWidget&>(shell.wallet())
                                                   : shell.mainWindow();
    }
    std::map<QString, QByteArray> savedFiles() {
        return filesIn(shell.mainWindow().environment().documentsFolder);
    }
    // The close must have been delivered and must hide the window within givenUpBound. After the
    // event queue settles, no box may appear beyond those counted before the close.
    void expectClosedWithNothingShownAfter(const CloseWhileWaiting& close) {
        ASSERT_TRUE(close.delivered());
        EXPECT_LT(close.sinceClose(), testing::givenUpBound);
        EXPECT_FALSE(closedWindow().isVisible());
        // Settling runs posted and pending events, so anything the abandoned request queued gets
        // its chance to show a box before the count.
        WalletShell::settle();
        EXPECT_EQ(shell.dialogs().boxes.size(), close.boxesBefore);
    }

    ScriptedHttpServer server;
    // server is declared before shell, so it is built first and its hostPort() is ready for the
    // shell's initializer. It is also destroyed after the shell.
    WalletShell shell{server.hostPort()};
};

TEST_P(CloseDuringWalletFetch, RefreshOnShowIsGivenUpAndFillsNothing) {
    server.answer(summaryPath, "|12*3*" + base64Encode("支付宝:pay@x.cn|") + "*7");
    // The summary is held for 30 seconds, far beyond givenUpBound, so the window can close in time
    // only if the wait is given up.
    server.holdFor(summaryPath, 30s);
    const auto filesBefore = savedFiles();
    // The predicate makes CloseWhileWaiting close the window once the summary request has reached
    // the server, so the close lands while the wallet waits.
    CloseWhileWaiting close(closedWindow(), GetParam().route, shell.dialogs(),
                            [&] { return !server.requestsTo(summaryPath).empty(); });

    shell.showWallet(); // the refresh runs, and waits, in here

    expectClosedWithNothingShownAfter(close);
    EXPECT_TRUE(shell.detailLines().isEmpty());
    // The balance label still reads "0" and the Alipay box stays empty: nothing from the held
    // reply reached the window.
    EXPECT_EQ(shell.text(QStringLiteral("账户余额内容标签")), QStringLiteral("0"));
    EXPECT_EQ(shell.text(QStringLiteral("支付宝账号编辑框")), QString());
    // Exactly one summary request: the close caused no retry.
    EXPECT_EQ(server.requestsTo(summaryPath).size(), 1u);
    EXPECT_EQ(savedFiles(), filesBefore);
}

TEST_P(CloseDuringWalletFetch, WithdrawalIsGivenUpWithoutAWord) {
    server.answer(summaryPath, "|10*0**0");
    shell.showWallet();
    shell.setBox(QStringLiteral("提现金额编辑框"), QStringLiteral("5"));
    shell.setBox(QStringLiteral("支付宝账号编辑框"), QStringLiteral("pay@x.cn"));
    // The scripted dialogs answer yes to the confirmation, so the withdrawal request is sent and
    // then held.
    shell.dialogs().answers = {true}; // the confirmation
    server.holdFor(withdrawalPath, 30s);
    const auto filesBefore = savedFiles();
    CloseWhileWaiting close(closedWindow(), GetParam().route, shell.dialogs(),
                            [&] { return !server.requestsTo(withdrawalPath).empty(); });

    shell.click(QStringLiteral("提现按钮"));

    expectClosedWithNothingShownAfter(close);
    // The count of boxes before the close must be one, so no other box came before it.
    EXPECT_EQ(close.boxesBefore, 1u);                     // only the confirmation came before
    EXPECT_EQ(server.requestsTo(summaryPath).size(), 1u); // no refresh after it
    EXPECT_EQ(savedFiles(), filesBefore);
}

// The main window is closed only through the window system. The wallet is closed both through the
// window system and through the event queue.
INSTANTIATE_TEST_SUITE_P(Closes, CloseDuringWalletFetch,
                         ::testing::Values(CloseCase{"WalletByTheWindowSystem", Closed::wallet,
                                                     CloseRoute::windowSystem},
                                           CloseCase{"WalletThroughTheEventQueue", Closed::wallet,
                                                     CloseRoute::eventQueue},
                                           CloseCase{"MainWindowByTheWindowSystem",
                                                     Closed::mainWindow, CloseRoute::windowSystem}),
                         [](const auto& info) { return std::string(info.param.name); });

// Closing during a fetch must not leave the wallet stuck: the next show sends a fresh refresh and
// fills the balance.
TEST(WalletAfterAClose, TheNextShowRefreshesAsUsual) {
    ScriptedHttpServer server;
    WalletShell shell(server.hostPort());
    ASSERT_NO_FATAL_FAILURE(
        shell.enterCredentials(QStringLiteral("会员01"), QStringLiteral("secret")));
    shell.markLoggedIn(QStringLiteral("会员01"), QStringLiteral("secret"));
    server.answer(summaryPath, "|12*0**0");
    server.holdFor(summaryPath, 30s);
    {
        CloseWhileWaiting close(shell.wallet(), CloseRoute::windowSystem, shell.dialogs(),
                                [&] { return !server.requestsTo(summaryPath).empty(); });
        shell.showWallet();
        ASSERT_TRUE(close.delivered());
    }
    // Releasing the hold lets the second show's refresh be answered without the 30-second wait.
    server.release();

    shell.showWallet();

    // "12" is the balance field of the "|12*0**0" reply.
    EXPECT_EQ(shell.text(QStringLiteral("账户余额内容标签")), QStringLiteral("12"));
}

} // namespace
} // namespace velmora
