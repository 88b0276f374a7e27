/*
 * Drives the window's start-up (one tick of its init timer) against scripted HTTP servers. It
 * checks which requests go to which host, that a valid discovery reply moves the site base while
 * malformed ones leave it home, that past draws already held are not fetched again, and that
 * start-up completes with the service unreachable.
 */
#include "lottery_window_fixture.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using testing::discoveryPath;
using testing::drawsPath;
using testing::LotteryWindow;
using testing::ScriptedHttpServer;
using testing::updatePath;

// Draw lines are joined by "|", with the period, digits and extra field inside a line joined by
// "*". This reply gives two draws, 25028 and 25027.
void answerLotteryRequests(ScriptedHttpServer& server) {
    server.answer(updatePath, "暂无新版本");
    server.answer(drawsPath, "25028*3416973*x|25027*8235601*y");
}

TEST(StartupSequence, AsksInOrderAndMovesToTheDiscoveredHost) {
    ScriptedHttpServer home;
    ScriptedHttpServer discovered;
    // The discovery reply "host:port*1" names the discovered server as the new base.
    home.answer(discoveryPath, discovered.hostPort() + "*1");
    answerLotteryRequests(home);
    answerLotteryRequests(discovered);
    LotteryWindow main{home.hostPort()};

    main.tick();

    // The timer is stopped after its first tick, so start-up runs once.
    EXPECT_FALSE(main.window->initTimer()->isActive());
    // The home host is asked only for discovery; the update check and the empty-account draws
    // query go to the discovered host.
    EXPECT_EQ(serviceRequests(home), std::vector<std::string>{"/payjs/fh.php"});
    EXPECT_EQ(serviceRequests(discovered),
              (std::vector<std::string>{"/soft/qelvarin/bbxx_win.php",
                                        "/soft/qelvarin/php/index.php?zh=&mm=1&sc="}));
    EXPECT_EQ(main.state.identity.siteBase, "http://" + discovered.hostPort());
    const QString statistics = QString::fromStdString("http://" + discovered.hostPort() +
                                                      "/soft/qelvarin/qelvarin4.2.html");
    EXPECT_EQ(main.controls().statisticsView->address(), statistics);
    EXPECT_EQ(main.controls().librarySelector->count(), 36);
    EXPECT_EQ(main.controls().librarySelector->currentIndex(), 0);
    EXPECT_EQ(main.listLines().size(), 2);
    EXPECT_EQ(main.cell(7, 5), QStringLiteral("未推荐"));
    EXPECT_EQ(main.controls().recommendButton->text(), QStringLiteral("推 荐 号 码"));
    EXPECT_TRUE(main.controls().recommendButton->isEnabled());
    EXPECT_TRUE(main.dialogs->boxes.empty());

    // Every later lottery request goes to the discovered host; the last-result page stays home.
    discovered.clearRequests();
    main.pressRecommend();
    EXPECT_EQ(serviceRequests(discovered),
              std::vector<std::string>{"/soft/qelvarin/php/index.php?zh=&mm=1&sc=1&kz=2"});
    // The last-result page is loaded from the home host, not from the moved base.
    EXPECT_EQ(main.controls().lastResultView->address(),
              QString::fromStdString("http://" + home.hostPort() + "/soft/qelvarin/php/ycjg.php"));
}

TEST(StartupSequence, KeepsTheHomeHostWhenDiscoveryNamesNoPlainHost) {
    // In turn: empty, no "*", nothing after "*", a path in the host, and user info in the host.
    // Each one leaves the base at home, and all three start-up requests go there.
    for (const char* reply :
         {"", "127.0.0.1:1", "127.0.0.1:1*", "evil.example/soft*1", "a@evil.example*1"}) {
        ScriptedHttpServer home;
        home.answer(discoveryPath, reply);
        answerLotteryRequests(home);
        LotteryWindow main{home.hostPort()};
        main.tick();
        EXPECT_EQ(main.state.identity.siteBase, "http://" + home.hostPort()) << reply;
        EXPECT_EQ(serviceRequests(home),
                  (std::vector<std::string>{"/payjs/fh.php", "/soft/qelvarin/bbxx_win.php",
                                            "/soft/qelvarin/php/index.php?zh=&mm=1&sc="}))
            << reply;
    }
}

TEST(StartupSequence, SkipsThePastDrawsWhenTheListAlreadyHoldsThem) {
    ScriptedHttpServer home;
    answerLotteryRequests(home);
    LotteryWindow main{home.hostPort()};
    // As an automatic login does before the first tick.
    main.window->fetchPastDraws("YWJj", "MTIz", "");
    home.clearRequests();
    main.tick();
    // With two draws already listed, the tick asks only for discovery and the update; the draws
    // query is left out.
    EXPECT_EQ(serviceRequests(home),
              (std::vector<std::string>{"/payjs/fh.php", "/soft/qelvarin/bbxx_win.php"}));
    EXPECT_EQ(main.controls().librarySelector->count(), 36);
}

TEST(StartupSequence, FetchesThePastDrawsWhenTheListHoldsOnlyOne) {
    ScriptedHttpServer home;
    home.answer(drawsPath, "25028*3416973*x");
    LotteryWindow main{home.hostPort()};
    // A single listed draw is not enough, so the tick fetches the draws again.
    main.window->fetchPastDraws("", "1", "");
    home.clearRequests();
    main.tick();
    EXPECT_EQ(serviceRequests(home).back(), "/soft/qelvarin/php/index.php?zh=&mm=1&sc=");
}

TEST(StartupSequence, RunsToTheEndWithTheServiceUnreachable) {
    // Nothing answers on this loopback port. Start-up still completes with the home base, no known
    // version, a filled selector and an enabled button, and shows no box.
    LotteryWindow main{"127.0.0.1:9"};
    main.tick();
    EXPECT_EQ(main.state.identity.siteBase, "http://127.0.0.1:9");
    EXPECT_EQ(main.state.identity.latestVersion, "");
    EXPECT_EQ(main.controls().librarySelector->count(), 36);
    EXPECT_EQ(main.controls().statisticsView->address(),
              QStringLiteral("http://127.0.0.1:9/soft/qelvarin/qelvarin4.2.html"));
    EXPECT_TRUE(main.controls().recommendButton->isEnabled());
    EXPECT_TRUE(main.dialogs->boxes.empty());
}

} // namespace
} // namespace velmora
