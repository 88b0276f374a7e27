// Pictures of the wallet's two pages with demo-like data, for looking at the design:
//   VELMORA_WALLET_SCREENSHOTS=/tmp/shots wallet_window_tests --gtest_filter='WalletLook.*'
// Without the variable the pictures are still drawn (so drawing keeps working) but not saved.
#include "wallet_fixture.h"

#include "support/scripted_http_server.h"
#include "support/service_paths.h"

#include <QDir>
#include <QPixmap>

namespace velmora {
namespace {

TEST(WalletLook, BothPagesWithDemoData) {
    testing::ScriptedHttpServer server;
    testing::WalletShell shell(server.hostPort());
    ASSERT_NO_FATAL_FAILURE(
        shell.enterCredentials(QStringLiteral("demo"), QStringLiteral("12345")));
    shell.markLoggedIn(QStringLiteral("demo"), QStringLiteral("12345"));
    const auto entry = [](const char* account, const char* amount) {
        return base64Encode(account) + "*" + amount;
    };
    server.answer(testing::summaryPath,
                  entry("小王", "12.5") + "," + entry("lucky8", "30") + "," + entry("阿强", "8") +
                      "," + entry("星星之火", "15.8") + "|" + "36.3*20*" +
                      base64Encode("支付宝:demo@example.com|储蓄卡:王小明 6222020200112233") +
                      "*10");
    shell.showWallet();

    const QString folder = qEnvironmentVariable("VELMORA_WALLET_SCREENSHOTS");
    const auto capture = [&](int page, const QString& file) {
        shell.control<QTabWidget>(QStringLiteral("选择夹2"))->setCurrentIndex(page);
        testing::WalletShell::settle();
        const QPixmap picture = shell.wallet().grab();
        EXPECT_EQ(picture.size(), QSize(WalletWindow::clientWidth, WalletWindow::clientHeight));
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            EXPECT_TRUE(picture.save(QDir(folder).filePath(file)));
        }
    };
    capture(0, QStringLiteral("wallet-earnings.png"));
    capture(1, QStringLiteral("wallet-withdrawal.png"));
}

} // namespace
} // namespace velmora
