// The lottery side of the main window against the real velmora-service.
#include "lottery/game_choice.h"
#include "lottery_window_fixture.h"

#include "net/qt_text.h"
#include "net/request.h"
#include "support/service_process.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using testing::LotteryWindow;
using testing::ServiceProcess;

// Starts the service with demo data and builds the window on its host. One tick runs the whole
// start-up: identity, update check and past draws.
TEST(LotteryAgainstTheService, StartUpThenARecommendationFillsTheWholeWindow) {
    ServiceProcess service(testing::withDemo());
    LotteryWindow main{service.hostPort()};
    main.tick();

    EXPECT_EQ(main.state.identity.siteBase, service.baseUrl());
    EXPECT_TRUE(main.dialogs->boxes.empty()); // the service's newest version is ours
    const int draws = main.controls().pastDrawList->count();
    ASSERT_GE(draws, 2);
    EXPECT_EQ(main.controls().libraryInfo->text(),
              QStringLiteral("共有%1期号码用于推算,往期号越多推算结果越精准").arg(draws));
    // Each draw line is "第<period>期", two spaces, seven single digits joined by spaces, two
    // spaces, then any text.
    const QRegularExpression drawLine(QStringLiteral("^第\\d+期  \\d( \\d){6}  .*$"));
    EXPECT_TRUE(drawLine.match(main.listLines().front()).hasMatch())
        << main.listLines().front().toStdString();
    EXPECT_TRUE(main.controls().recommendButton->isEnabled());

    main.controls().recommendButton->click();

    ASSERT_EQ(main.dialogs->boxes.size(), 1u);
    EXPECT_EQ(main.dialogs->boxes[0].title, QStringLiteral("荐号成功"));
    // Seven rows, one per position, by five columns. Every cell must be filled by the
    // recommendation, and none may still read "未推荐".
    for (int row = 1; row <= 7; ++row) {
        for (int column = 1; column <= 5; ++column) {
            EXPECT_FALSE(main.cell(row, column).isEmpty()) << row << "," << column;
            EXPECT_NE(main.cell(row, column), QStringLiteral("未推荐"));
        }
        // The selected line holds one digit per position with single spaces between them, so row
        // r's digit sits at index 2*(r-1): row 3 reads character 4.
        EXPECT_EQ(main.cell(row, 1).left(1),
                  main.controls().selectedLine->text().mid(2 * (row - 1), 1));
    }
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d( \\d){6}$"))
                    .match(main.controls().selectedLine->text())
                    .hasMatch());
    // Seven ASCII digits and six spaces take 13 bytes in GBK.
    EXPECT_EQ(gbkLength(main.controls().selectedLine->text()), 13);
    EXPECT_FALSE(main.controls().combined1->text().isEmpty());
}

TEST(LotteryAgainstTheService, TheCurrentGameRemembered) {
    ServiceProcess service(testing::withDemo());
    const QTemporaryDir config;
    const QString settingsFile = config.path() + QStringLiteral("/velmora.conf");
    // The game is written to the settings file before the window exists, so the window starts in
    // that game.
    rememberGame(settingsFile, protocol::Game::current);
    LotteryWindow main{service.hostPort(), settingsFile};
    main.tick();

    EXPECT_EQ(main.state.game, protocol::Game::current);
    EXPECT_FALSE(main.controls().gameNotice->isVisible());
    ASSERT_GE(main.controls().pastDrawList->count(), 2);
    // Six front numbers 0-9 and a last one 0-14.
    const QRegularExpression drawLine(QStringLiteral("^第\\d+期  \\d( \\d){5} (\\d|1[0-4])$"));
    EXPECT_TRUE(drawLine.match(main.listLines().front()).hasMatch())
        << main.listLines().front().toStdString();
    EXPECT_EQ(main.controls().librarySelector->count(), 36);
    EXPECT_TRUE(main.controls().lastResultView->toPlainText().contains(QStringLiteral("预测结果")));

    main.controls().recommendButton->click();

    ASSERT_EQ(main.dialogs->boxes.size(), 1u);
    EXPECT_EQ(main.dialogs->boxes[0].title, QStringLiteral("荐号成功"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d( \\d){5} (\\d|1[0-4])$"))
                    .match(main.controls().selectedLine->text())
                    .hasMatch())
        << main.controls().selectedLine->text().toStdString();
    // The last position's levels with the selected number cover all fifteen numbers.
    QStringList last{main.cell(7, 1)};
    for (int column = 2; column <= 5; ++column) {
        last += main.cell(7, column).split(QLatin1Char(' '));
    }
    // removeDuplicates keeps one of each number, so a size of 15 means every number 0 to 14 shows
    // up somewhere in row 7.
    last.sort();
    last.removeDuplicates();
    EXPECT_EQ(last.size(), 15);
}

TEST(LotteryAgainstTheService, ARecommendationBeforeTheLibrarySelectorIsFilledSucceeds) {
    ServiceProcess service(testing::withDemo());
    // The member exists in the service, so the recommendation below runs with real credentials.
    ASSERT_TRUE(service.addMember("张三", "12345"));
    LotteryWindow main{service.hostPort()};
    // As after an automatic login at start-up, before the first tick of 初始化时钟.
    ASSERT_EQ(main.controls().librarySelector->count(), 0);
    // The account goes through GBK before the request form, as the window's own login would send
    // it; the password is ASCII and needs no conversion.
    main.state.login.accountParam = toRequestForm(utf8ToGbk("张三"));
    main.state.login.passwordParam = toRequestForm("12345");
    main.pressRecommend();
    ASSERT_EQ(main.dialogs->boxes.size(), 1u);
    EXPECT_EQ(main.dialogs->boxes[0].title, QStringLiteral("荐号成功"))
        << main.dialogs->boxes[0].text.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d( \\d){6}$"))
                    .match(main.controls().selectedLine->text())
                    .hasMatch());
}

TEST(LotteryAgainstTheService, AServiceOnEveryAddressLeavesTheClientOnItsOwnBase) {
    testing::ServiceOptions options = testing::withDemo();
    // Port 0 lets the system choose the port; the test reads it back from hostPort() after the
    // last ':'.
    options.serveArguments = {"--listen", "0.0.0.0:0"};
    ServiceProcess service(options);
    const std::string port = service.hostPort().substr(service.hostPort().rfind(':') + 1);
    // Reached by a name other than the one the service would have named before: 127.0.0.1.
    LotteryWindow main{"localhost:" + port};
    main.tick();
    // The site base keeps the name the client was given ("localhost"), not an address the service
    // reports.
    EXPECT_EQ(main.state.identity.siteBase, "http://localhost:" + port);
    EXPECT_GE(main.controls().pastDrawList->count(), 2) << "the draws came from the kept base";
}

TEST(LotteryAgainstTheService, AMemberChoosingALargerLibraryGetsMoreDraws) {
    ServiceProcess service(testing::withDemo());
    LotteryWindow main{service.hostPort()};
    // Without a tick nothing fills the selector, so it is filled here before any library is
    // chosen.
    main.window->fillLibrarySelector();
    main.state.login.accountParam = toRequestForm("demo");
    main.state.login.passwordParam = toRequestForm("12345");
    main.chooseLibrary(1);
    const int oneMonth = main.controls().pastDrawList->count();
    main.chooseLibrary(12);
    const int twelveMonths = main.controls().pastDrawList->count();
    EXPECT_GT(oneMonth, 0);
    EXPECT_GT(twelveMonths, oneMonth);
    // The state's period list and the visible list hold the same draws after the second choice.
    EXPECT_EQ(static_cast<int>(main.state.drawPeriods.size()), twelveMonths);
}

TEST(LotteryAgainstTheService, ANewerVersionOffersTheServicesDownloadAddress) {
    testing::ServiceOptions options = testing::withDemo();
    // The service advertises a newer version and an address; answering the box with yes should
    // open exactly that address.
    options.serveArguments = {"--latest-version", "4.3", "--download-url",
                              "http://127.0.0.1/velmora-4.3.exe"};
    ServiceProcess service(options);
    LotteryWindow main{service.hostPort()};
    main.dialogs->answers = {true};
    main.lottery().checkForUpdate();
    ASSERT_EQ(main.dialogs->boxes.size(), 1u);
    EXPECT_EQ(main.dialogs->boxes[0].title, QStringLiteral("检测到新版本"));
    EXPECT_EQ(main.dialogs->openedAddresses,
              std::vector<QString>{QStringLiteral("http://127.0.0.1/velmora-4.3.exe")});
    // The version the service named is kept in the identity after the check.
    EXPECT_EQ(main.state.identity.latestVersion, "4.3");
}

} // namespace
} // namespace velmora
