/*
 * Tests the update check: reading a version from free-form reply text, comparing it with 4.2, the
 * yes/no box and the address it opens, and the menu path. The menu reuses a known version rather
 * than asking again, and asks again when no version was read. Replies differ in the case of
 * "v"/"HTTP", in the number of version digits, and in how the download address is written.
 */
#include "lottery_window_fixture.h"

#include <QAction>

#include <gtest/gtest.h>

#include <algorithm>

namespace velmora {
namespace {

using testing::LotteryWindow;
using testing::ScriptedLotteryTest;
using testing::updatePath;

struct UpdateCheckTest : ScriptedLotteryTest {
    // Counts only exact update-path targets among the service requests, so each count is the
    // number of update checks sent.
    long updateRequests() const {
        const std::vector<std::string> requests = serviceRequests(server);
        return std::count(requests.begin(), requests.end(), std::string(updatePath));
    }
    // The up-to-date box names the running version, 4.2, in its text.
    void expectUpToDateBox(const testing::RecordedBox& box) const {
        EXPECT_EQ(box.icon, DialogIcon::information);
        EXPECT_EQ(box.buttons, DialogButtons::ok);
        EXPECT_EQ(box.title, QStringLiteral("已是最新版本"));
        EXPECT_EQ(box.text, QStringLiteral("Velmora七星彩荐号器v4.2 已是最新版本!"));
    }
};

TEST_F(UpdateCheckTest, AReplyWithoutAVersionShowsNothingAndTheMenuAsksAgain) {
    server.answer(updatePath, "暂无新版本信息");
    main.lottery().checkForUpdate();
    EXPECT_EQ(main.state.identity.latestVersion, "");
    // The raw reply is kept as GBK bytes even though no version could be read from it.
    EXPECT_EQ(main.state.updateReply, utf8ToGbk("暂无新版本信息"));
    EXPECT_TRUE(main.dialogs->boxes.empty());

    // No version is known, so the menu asks the service again, making two update requests.
    main.lottery().checkForUpdateFromMenu();
    EXPECT_EQ(updateRequests(), 2);
    ASSERT_EQ(main.dialogs->boxes.size(), 1u);
    expectUpToDateBox(main.dialogs->boxes[0]);
}

TEST_F(UpdateCheckTest, FourPointTenReadsAsFourPointOneWhichIsOlder) {
    server.answer(updatePath, "最新版本v4.10，下载地址：http://dl.example/a.exe。");
    main.lottery().checkForUpdate();
    // Only one digit after the point is read, so "v4.10" becomes "4.1". That is older than 4.2, so
    // no box is shown.
    EXPECT_EQ(main.state.identity.latestVersion, "4.1");
    EXPECT_TRUE(main.dialogs->boxes.empty());

    // A version is known now: the menu compares without asking the service again.
    main.lottery().checkForUpdateFromMenu();
    EXPECT_EQ(updateRequests(), 1);
    ASSERT_EQ(main.dialogs->boxes.size(), 1u);
    expectUpToDateBox(main.dialogs->boxes[0]);
}

TEST_F(UpdateCheckTest, ANewerVersionAsksAndYesOpensTheDownloadAddress) {
    const std::string reply = "发现新版本V4.3，修正若干问题。下载地址：HTTP://" +
                              server.hostPort() + "/dl/velmora.exe。谢谢使用";
    server.answer(updatePath, reply);
    main.dialogs->answers = {true};
    main.lottery().checkForUpdate();

    ASSERT_EQ(main.dialogs->boxes.size(), 1u);
    const testing::RecordedBox& box = main.dialogs->boxes[0];
    EXPECT_EQ(box.icon, DialogIcon::information);
    EXPECT_EQ(box.buttons, DialogButtons::yesNo);
    EXPECT_EQ(box.title, QStringLiteral("检测到新版本"));
    EXPECT_EQ(box.text, QString::fromStdString(reply));
    EXPECT_EQ(main.dialogs->openedAddresses,
              std::vector<QString>{
                  QString::fromStdString("HTTP://" + server.hostPort() + "/dl/velmora.exe")});
}

TEST_F(UpdateCheckTest, NoOpensNothingAndTheMenuShowsTheSameBoxWithoutANewRequest) {
    const std::string reply = "发现新版本v4.3，下载地址：http://dl.example/velmora.exe。";
    server.answer(updatePath, reply);
    // Answers are used in order: the first box gets No, and the menu's box gets Yes.
    main.dialogs->answers = {false, true};
    main.lottery().checkForUpdate();
    EXPECT_TRUE(main.dialogs->openedAddresses.empty());

    main.lottery().checkForUpdateFromMenu();
    // The menu reuses the version found by the first check, so only one request was sent.
    EXPECT_EQ(updateRequests(), 1);
    ASSERT_EQ(main.dialogs->boxes.size(), 2u);
    EXPECT_EQ(main.dialogs->boxes[1].title, QStringLiteral("检测到新版本"));
    EXPECT_EQ(main.dialogs->boxes[1].text, QString::fromStdString(reply));
    EXPECT_EQ(main.dialogs->openedAddresses,
              std::vector<QString>{QStringLiteral("http://dl.example/velmora.exe")});
}

TEST_F(UpdateCheckTest, YesOpensNothingWhenTheReplyHoldsNoAddress) {
    for (const char* reply :
         {"发现新版本v4.3，请到官网下载", "发现新版本v4.3。下载：http://dl.example/a.exe",
          "发现新版本v4.3，下载：https://dl.example/a.exe。"}) {
        main.state.identity.latestVersion = "0";
        server.answer(updatePath, reply);
        main.dialogs->answers = {true};
        main.lottery().checkForUpdate();
        EXPECT_TRUE(main.dialogs->openedAddresses.empty()) << reply;
    }
    // Each of the three replies raised a newer-version box that was answered yes, yet no address
    // was opened.
    EXPECT_EQ(main.dialogs->boxes.size(), 3u);
}

TEST_F(UpdateCheckTest, TheMenuItemRunsTheCheck) {
    server.answer(updatePath, "最新版本 v4.2 已发布。");
    // The menu item is found by its text; triggering it runs the same check as
    // checkForUpdateFromMenu.
    QAction* item = main.window->menuAction(QStringLiteral("检查更新"));
    ASSERT_NE(item, nullptr);
    item->trigger();
    EXPECT_EQ(updateRequests(), 1);
    ASSERT_EQ(main.dialogs->boxes.size(), 1u);
    expectUpToDateBox(main.dialogs->boxes[0]);
}

TEST(UpdateCheck, AnUnreachableServiceIsReportedAsUpToDateByTheMenu) {
    LotteryWindow main{"127.0.0.1:9"};
    main.lottery().checkForUpdate();
    EXPECT_TRUE(main.dialogs->boxes.empty());
    // A failed request leaves the stored reply empty, and the menu then reports up to date.
    EXPECT_EQ(main.state.updateReply, "");
    main.lottery().checkForUpdateFromMenu();
    ASSERT_EQ(main.dialogs->boxes.size(), 1u);
    EXPECT_EQ(main.dialogs->boxes[0].title, QStringLiteral("已是最新版本"));
}

} // namespace
} // namespace velmora
