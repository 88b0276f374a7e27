// The main window and the game it shows: a first start as the original program's, byte for byte;
// the current game through a scripted v2 service; a service without version 2; the choice kept
// in the settings file across a restart.
#include "current_game_replies.h"
#include "lottery/game_choice.h"
#include "lottery/lottery_window_fixture.h"

#include <QFontMetrics>
#include <QMenuBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace velmora {
namespace {

using protocol::Game;
using testing::discoveryPath;
using testing::drawsPath;
using testing::LotteryWindow;
using testing::ScriptedHttpServer;
using testing::ScriptedReply;
using testing::serviceRequests;
using testing::updatePath;

// Content type sent with every v2 reply.
constexpr const char* json = "application/json; charset=utf-8";

// Answers the original protocol's update check and past draws; "25028*3416973*x" lists as period
// 25028 with digits 3 4 1 6 9 7 3 and the trailing field x.
void answerOriginalRequests(ScriptedHttpServer& server) {
    server.answer(updatePath, "暂无新版本");
    server.answer(drawsPath, "25028*3416973*x|25027*8235601*y");
}

// Serves the four v2 replies from current_game_replies.h, each as JSON.
void answerVersionTwo(ScriptedHttpServer& server) {
    server.answer("/v2/", ScriptedReply{std::string(testing::currentGames), json});
    server.answer("/v2/games/current/draws", ScriptedReply{std::string(testing::currentDraws), json});
    server.answer("/v2/games/current/recommendation",
                  ScriptedReply{std::string(testing::currentRecommendation), json});
    server.answer("/v2/games/current/record",
                  ScriptedReply{std::string(testing::currentRecord), json});
}

// True when any request target starts with /v2.
bool askedVersionTwo(const ScriptedHttpServer& server) {
    const std::vector<std::string> targets = server.targets();
    return std::any_of(targets.begin(), targets.end(),
                       [](const std::string& target) { return target.starts_with("/v2"); });
}

// The original program's start and first recommendation, as the start-up tests have them.
const std::vector<std::string> originalStartAndRecommendation = {
    "/payjs/fh.php", "/soft/qelvarin/bbxx_win.php", "/soft/qelvarin/php/index.php?zh=&mm=1&sc=",
    "/soft/qelvarin/php/index.php?zh=&mm=1&sc=1&kz=2"};

// The temporary folder is removed with the object, so each case starts without a settings file.
struct SettingsFolder {
    QTemporaryDir folder;
    QString file() const { return folder.path() + QStringLiteral("/velmora.conf"); }
};

TEST(GameChoice, AFirstStartSpeaksTheOriginalProtocol) {
    // The three ways a start can know nothing of the current game: no file named, a named file not
    // yet written, or the original game written.
    enum class Settings { none, fileAbsent, originalRemembered };
    const struct {
        const char* name;
        Settings settings;
    } cases[] = {{"no settings file named", Settings::none},
                 {"settings file not written yet", Settings::fileAbsent},
                 {"original game remembered", Settings::originalRemembered}};
    for (const auto& row : cases) {
        SettingsFolder config;
        QString settingsFile;
        // Settings::none leaves settingsFile as an empty QString.
        if (row.settings != Settings::none) {
            settingsFile = config.file();
        }
        if (row.settings == Settings::originalRemembered) {
            rememberGame(settingsFile, Game::original);
        }
        ScriptedHttpServer server;
        answerOriginalRequests(server);
        answerVersionTwo(server); // there to be asked, and never asked
        LotteryWindow main{server.hostPort(), settingsFile};
        // tick runs the start-up sequence before the recommendation is pressed.
        main.tick();
        main.pressRecommend();

        // Only the original paths, in start-up order, followed by the recommendation's request.
        EXPECT_EQ(serviceRequests(server), originalStartAndRecommendation) << row.name;
        EXPECT_FALSE(askedVersionTwo(server)) << row.name;
        EXPECT_EQ(main.state.game, Game::original) << row.name;
        EXPECT_EQ(main.controls().gameChoice->currentText(), QStringLiteral("七星彩（2020年10月前）"))
            << row.name;
        EXPECT_FALSE(main.controls().gameNotice->isVisible()) << row.name;
        // The last-result page comes from the service's original path.
        EXPECT_EQ(main.controls().lastResultView->address(),
                  QString::fromStdString("http://" + server.hostPort() +
                                         "/soft/qelvarin/php/ycjg.php"))
            << row.name;
        // The box of today's first recommendation, and no other.
        ASSERT_EQ(main.dialogs->boxes.size(), 1U) << row.name;
        EXPECT_EQ(main.dialogs->boxes[0].title, QStringLiteral("荐号成功")) << row.name;
    }
}

// Each test starts with the current game remembered and every original and v2 reply answered.
struct CurrentGameWindow : ::testing::Test {
    CurrentGameWindow() {
        rememberGame(config.file(), Game::current);
        answerOriginalRequests(server);
        answerVersionTwo(server);
    }
    SettingsFolder config;
    ScriptedHttpServer server;
};

TEST_F(CurrentGameWindow, StartAsksVersionTwoOnceThenTheGamesData) {
    LotteryWindow main{server.hostPort(), config.file()};
    EXPECT_EQ(main.controls().gameChoice->currentText(), QStringLiteral("七星彩（现行）"));
    // tick runs the start-up sequence; the v2 requests take the place of the original draws
    // request.
    main.tick();

    // After the two original start requests come one discovery, then library 1's draws and one
    // record entry.
    EXPECT_EQ(serviceRequests(server),
              (std::vector<std::string>{"/payjs/fh.php", "/soft/qelvarin/bbxx_win.php", "/v2/",
                                        "/v2/games/current/draws?library=1",
                                        "/v2/games/current/record?library=1&count=1"}));
    EXPECT_EQ(main.state.game, Game::current);
    // Each draw is its period followed by its numbers, so period "25028" with numbers
    // [3,4,1,6,9,7,3] lists as the first line.
    EXPECT_EQ(main.listLines(), (QStringList{QStringLiteral("第25028期  3 4 1 6 9 7 3"),
                                             QStringLiteral("第25027期  8 2 3 5 6 0 12"),
                                             QStringLiteral("第25026期  9 5 4 3 4 8 12")}));
    // The state keeps numbers comma-joined: [8,2,3,5,6,0,12] becomes "8,2,3,5,6,0,12".
    EXPECT_EQ(main.state.drawPeriods, (std::vector<Text>{"25028", "25027", "25026"}));
    EXPECT_EQ(main.state.drawDigits[1], "8,2,3,5,6,0,12");
    // The count 3 is the number of draws in the reply.
    EXPECT_EQ(main.controls().libraryInfo->text(),
              QStringLiteral("共有3期号码用于推算,往期号越多推算结果越精准"));
    // 36 entries, one per library the discovery reply lists for the current game.
    EXPECT_EQ(main.controls().librarySelector->count(), 36);
    EXPECT_TRUE(main.controls().recommendButton->isEnabled());
    EXPECT_FALSE(main.controls().gameNotice->isVisible());
    // The record entry for period 25029 fills the last-result view; its numbers [0,1,2,3,4,5,14]
    // appear as "0 1 2 3 4 5 14".
    const QString lastResult = main.controls().lastResultView->toPlainText();
    EXPECT_TRUE(lastResult.contains(QStringLiteral("第25029期预测结果"))) << lastResult.toStdString();
    EXPECT_TRUE(lastResult.contains(QStringLiteral("0 1 2 3 4 5 14"))) << lastResult.toStdString();
    EXPECT_TRUE(main.dialogs->boxes.empty());
}

TEST_F(CurrentGameWindow, RecommendationFillsGridAndLabelsWithNumbersThatFit) {
    LotteryWindow main{server.hostPort(), config.file()};
    main.tick();
    // Clearing the log leaves only the requests that the library change and the button cause.
    server.clearRequests();
    main.chooseLibrary(12);
    main.pressRecommend();

    // Choosing library 12 refetches its draws; the recommendation then asks for the same library.
    EXPECT_EQ(serviceRequests(server),
              (std::vector<std::string>{"/v2/games/current/draws?library=12",
                                        "/v2/games/current/recommendation?library=12"}));
    // Column 1 holds each position's selected number and columns 2 to 5 its levels, so row 7
    // column 5 is the level [10,11,13,14].
    EXPECT_EQ(main.cell(1, 1), QStringLiteral("3"));
    EXPECT_EQ(main.cell(7, 1), QStringLiteral("12"));
    EXPECT_EQ(main.cell(7, 5), QStringLiteral("10 11 13 14"));
    // The selected numbers in position order, which here equal the first combined line.
    EXPECT_EQ(main.controls().selectedLine->text(), QStringLiteral("3 4 1 6 9 7 12"));
    EXPECT_EQ(main.controls().combined1->text(), QStringLiteral("3 4 1 6 9 7 12"));
    EXPECT_EQ(main.controls().combined2->text(), QStringLiteral("3 2 1 6 9 7 12"));
    ASSERT_EQ(main.dialogs->boxes.size(), 1U);
    EXPECT_EQ(main.dialogs->boxes[0].title, QStringLiteral("荐号成功"));

    const QTableWidget* grid = main.controls().recommendationGrid;
    // Rows and columns from 1 on hold numbers; each text must fit its column less the margins.
    for (int row = 1; row < RecommendationGrid::rows; ++row) {
        for (int column = 1; column < RecommendationGrid::columns; ++column) {
            const QTableWidgetItem* item = grid->item(row, column);
            EXPECT_LE(QFontMetrics(item->font()).horizontalAdvance(item->text()),
                      grid->columnWidth(column) - RecommendationGrid::textMargins)
                << "cell " << row << "," << column;
        }
    }
    // Only what does not fit is drawn smaller.
    EXPECT_EQ(grid->item(1, 5)->font().pixelSize(), RecommendationGrid::fontPixelHeight);
    // Row 7 column 5 holds the longest text, four two-digit numbers, so only it is shrunk.
    EXPECT_LT(grid->item(7, 5)->font().pixelSize(), RecommendationGrid::fontPixelHeight);
    // Numbers stand apart: a gap between two of them is wider than a plain space of the face.
    EXPECT_GT(grid->item(7, 2)->font().wordSpacing(), 0);
    // Both labels space their numbers apart and still fit their width.
    for (QLabel* label : {main.controls().selectedLine, main.controls().combined1}) {
        EXPECT_GT(label->font().wordSpacing(), 0) << label->objectName().toStdString();
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width())
            << label->objectName().toStdString();
    }
}

// The v2 error reply with status 503 replaces the fixture's recommendation answer.
TEST_F(CurrentGameWindow, ARecommendationThatIsNoV2ReplyFailsAsToday) {
    server.answer("/v2/games/current/recommendation",
                  ScriptedReply{R"({"protocol":2,"error":{"code":"no_draws","message":"暂无开奖数据，请稍后再试。"}})",
                                json, 503});
    LotteryWindow main{server.hostPort(), config.file()};
    main.tick();
    main.pressRecommend();
    // The window shows the same failure texts and a single failure box as with the original
    // protocol.
    EXPECT_EQ(main.controls().selectedLine->text(), QStringLiteral("未 推 荐"));
    EXPECT_EQ(main.cell(7, 5), QStringLiteral("未推荐"));
    ASSERT_EQ(main.dialogs->boxes.size(), 1U);
    EXPECT_EQ(main.dialogs->boxes[0].title, QStringLiteral("荐号失败"));
}

TEST(GameChoice, AServiceWithoutVersionTwoFallsBackForTheRun) {
    const struct {
        const char* name;
        std::optional<ScriptedReply> games; // none: 404
    } cases[] = {
        {"404 on /v2/", std::nullopt},
        {"an HTML page", ScriptedReply{"<html><body>首页</body></html>"}},
        {"a v2 error", ScriptedReply{R"({"protocol":2,"error":{"code":"busy","message":"服务器繁忙，请稍后重试。"}})",
                                     json, 503}},
        {"JSON of another version", ScriptedReply{R"({"protocol":3,"games":[]})", json}},
        {"no current game offered",
         ScriptedReply{R"({"protocol":2,"games":[{"game":"original","libraries":[1],"latest_period":"20100","next_period":"20101"}]})",
                       json}},
    };
    // Each case remembers the current game, then serves a /v2/ reply the window cannot use.
    for (const auto& row : cases) {
        SettingsFolder config;
        rememberGame(config.file(), Game::current);
        ScriptedHttpServer server;
        answerOriginalRequests(server);
        if (row.games) {
            server.answer("/v2/", *row.games);
        }
        LotteryWindow main{server.hostPort(), config.file()};
        main.tick();

        // After the unusable discovery the start-up goes on with the original draws request and
        // never asks for v2 draws.
        EXPECT_EQ(serviceRequests(server),
                  (std::vector<std::string>{"/payjs/fh.php", "/soft/qelvarin/bbxx_win.php", "/v2/",
                                            "/soft/qelvarin/php/index.php?zh=&mm=1&sc="}))
            << row.name;
        QLabel* notice = main.controls().gameNotice;
        // The fallback is told in the notice label, not in a box.
        EXPECT_TRUE(notice->isVisible()) << row.name;
        EXPECT_EQ(notice->text(), QStringLiteral("该服务暂不提供现行七星彩的推荐。")) << row.name;
        EXPECT_TRUE(main.dialogs->boxes.empty()) << row.name;
        // For the rest of this run the window uses the original game and its reply format.
        EXPECT_EQ(main.state.game, Game::original) << row.name;
        EXPECT_EQ(main.controls().gameChoice->currentText(), QStringLiteral("七星彩（2020年10月前）"))
            << row.name;
        // The original reply's trailing field x stays on the line.
        EXPECT_EQ(main.listLines().first(), QStringLiteral("第25028期  3 4 1 6 9 7 3  x")) << row.name;
        EXPECT_EQ(main.controls().lastResultView->address(),
                  QString::fromStdString("http://" + server.hostPort() +
                                         "/soft/qelvarin/php/ycjg.php"))
            << row.name;
        // A later start tries again.
        EXPECT_EQ(rememberedGame(config.file()), Game::current) << row.name;
    }
}

// The member's choice in 玩法选择.
void chooseGame(const LotteryWindow& main, Game game) {
    // setCurrentIndex alone does not emit activated, which Qt emits only for user choices, so the
    // test emits it itself.
    QComboBox* choice = main.controls().gameChoice;
    choice->setCurrentIndex(gameChoiceIndex(game));
    emit choice->activated(gameChoiceIndex(game));
}

TEST(GameChoice, IsRememberedAcrossARestart) {
    SettingsFolder config;
    ScriptedHttpServer server;
    answerOriginalRequests(server);
    answerVersionTwo(server);
    {
        LotteryWindow first{server.hostPort(), config.file()};
        first.tick();
        server.clearRequests();
        // Choosing the current game runs discovery again and then loads library 1's draws and
        // record.
        chooseGame(first, Game::current);
        EXPECT_EQ(first.state.game, Game::current);
        EXPECT_EQ(serviceRequests(server),
                  (std::vector<std::string>{"/v2/", "/v2/games/current/draws?library=1",
                                            "/v2/games/current/record?library=1&count=1"}));
        EXPECT_EQ(first.listLines().size(), 3);
    }
    EXPECT_EQ(rememberedGame(config.file()), Game::current);

    server.clearRequests();
    LotteryWindow second{server.hostPort(), config.file()};
    // The game is read from the settings file at construction, before any request.
    EXPECT_EQ(second.state.game, Game::current);
    second.tick();
    // The remembered choice still needs one discovery at start.
    EXPECT_EQ(server.requestsTo("/v2/").size(), 1U);
    EXPECT_EQ(second.listLines().size(), 3);

    // And back: the original game's draws, page and grid, remembered too.
    server.clearRequests();
    // Switching back fetches only the original draws.
    chooseGame(second, Game::original);
    EXPECT_EQ(second.state.game, Game::original);
    EXPECT_EQ(serviceRequests(server),
              std::vector<std::string>{"/soft/qelvarin/php/index.php?zh=&mm=1&sc="});
    // Two lines, as the original reply carries two draws.
    EXPECT_EQ(second.listLines().size(), 2);
    // The last grid cell shows the same text as after a failed recommendation.
    EXPECT_EQ(second.cell(7, 5), QStringLiteral("未推荐"));
    // The original look again: no extra space between numbers.
    EXPECT_EQ(second.controls().recommendationGrid->item(7, 5)->font().wordSpacing(), 0);
    EXPECT_EQ(second.controls().selectedLine->font().wordSpacing(), 0);
    EXPECT_EQ(rememberedGame(config.file()), Game::original);
}

// Checks the game choice's object name, place and its two items, current game first.
TEST(GameChoice, SitsInTheMenuBarAboveTheOverlay) {
    ScriptedHttpServer server;
    LotteryWindow main{server.hostPort()};
    QComboBox* choice = main.controls().gameChoice;
    EXPECT_EQ(choice->objectName(), QStringLiteral("玩法选择"));
    EXPECT_TRUE(choice->isVisible());
    // The combo box sits inside the menu bar, which keeps it above the overlay.
    EXPECT_TRUE(main.window->menuBar()->isAncestorOf(choice));
    EXPECT_EQ(choice->count(), 2);
    EXPECT_EQ(choice->itemText(0), QStringLiteral("七星彩（现行）"));
    EXPECT_EQ(choice->itemText(1), QStringLiteral("七星彩（2020年10月前）"));
}

} // namespace
} // namespace velmora
