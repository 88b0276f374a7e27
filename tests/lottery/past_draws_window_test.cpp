/*
 * Drives the main window's past-draws fetch against a scripted server. fetchPastDraws sends zh, mm
 * and sc to index.php and reads records separated by '|', each made of a period, seven digits and
 * an optional note. The results go into the list, the app state, the library info label and the
 * lottery panel's notes. While the fetch waits, the window keeps its event loop running. Probes
 * and timers use that loop to look at the greyed button, click it or choose another library
 * mid-fetch, and the tests then check what happens once the reply arrives.
 */
#include "lottery_window_fixture.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace velmora {
namespace {

using testing::drawsPath;
using testing::LotteryWindow;
using testing::ScriptedLotteryTest;

struct PastDrawsTest : ScriptedLotteryTest {};

TEST_F(PastDrawsTest, ListsEachDrawCountsThemAndRestoresTheButton) {
    // "25026" has no digits field and the trailing '|' leaves an empty record, so only two lines
    // are listed; the second record has no note, so its note is empty.
    server.answer(drawsPath, "25028*3416973*已开奖|25027*8235601|25026|");
    // The three arguments become zh, mm and sc in that order, as the expected query shows.
    main.window->fetchPastDraws("", "1", "");

    EXPECT_EQ(serviceRequests(server),
              std::vector<std::string>{"/soft/qelvarin/php/index.php?zh=&mm=1&sc="});
    EXPECT_EQ(main.listLines(), (QStringList{QStringLiteral("第25028期  3 4 1 6 9 7 3  已开奖"),
                                             QStringLiteral("第25027期  8 2 3 5 6 0 1")}));
    const MainWindowControls& c = main.controls();
    // The count in the info label is the number of records that were read, here 2.
    EXPECT_EQ(c.libraryInfo->text(),
              QStringLiteral("共有2期号码用于推算,往期号越多推算结果越精准"));
    EXPECT_EQ(main.state.drawPeriods, (std::vector<Text>{"25028", "25027"}));
    EXPECT_EQ(main.state.drawDigits, (std::vector<Text>{"3416973", "8235601"}));
    ASSERT_EQ(main.lottery().drawNotes().size(), 2u);
    EXPECT_EQ(main.lottery().drawNotes()[0], utf8ToGbk("已开奖"));
    EXPECT_FALSE(main.lottery().drawNotes()[1].has_value());
    EXPECT_EQ(c.recommendButton->text(), QStringLiteral("推 荐 号 码"));
    EXPECT_TRUE(c.recommendButton->isEnabled());
    EXPECT_TRUE(main.dialogs->boxes.empty());
}

// The probe timer can only fire inside fetchPastDraws if the fetch runs the event loop while it
// waits.
TEST_F(PastDrawsTest, TheButtonWaitsWhileTheDrawsAreFetched) {
    QString captionDuringFetch;
    bool enabledDuringFetch = true;
    std::atomic<bool> looked = false;
    // The handler runs on the server's thread and holds its reply until the GUI probe has looked,
    // or for at most 20 seconds, so the look falls inside the fetch; looked is atomic because both
    // threads use it.
    server.answer(drawsPath, [&](const httplib::Request&) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!looked && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return std::string("25028*3416973*x");
    });
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (!looked && main.lottery().busy()) {
            captionDuringFetch = main.controls().recommendButton->text();
            enabledDuringFetch = main.controls().recommendButton->isEnabled();
            looked = true;
        }
    });
    main.controls().recommendButton->setEnabled(true);
    probe.start(0);
    main.window->fetchPastDraws("", "1", "");
    probe.stop();
    ASSERT_TRUE(looked);
    EXPECT_EQ(captionDuringFetch, QStringLiteral("往期号获取中,请稍等..."));
    EXPECT_FALSE(enabledDuringFetch);
}

// A reply with no usable record leaves the old list lines and the info label alone, but clears the
// periods and digits in the state, and the button is given back each time.
TEST_F(PastDrawsTest, AReplyWithoutDrawsKeepsTheListButEmptiesTheDrawLists) {
    server.answer(drawsPath, "25028*3416973*x|25027*8235601*y");
    main.window->fetchPastDraws("", "1", "");
    for (const char* reply : {"no draws", "", "|||"}) {
        server.answer(drawsPath, reply);
        main.window->fetchPastDraws("", "1", "");
        EXPECT_EQ(main.listLines().size(), 2) << reply;
        EXPECT_EQ(main.controls().libraryInfo->text(),
                  QStringLiteral("共有2期号码用于推算,往期号越多推算结果越精准"));
        EXPECT_TRUE(main.state.drawPeriods.empty());
        EXPECT_TRUE(main.state.drawDigits.empty());
        EXPECT_TRUE(main.controls().recommendButton->isEnabled());
    }
}

TEST_F(PastDrawsTest, TheSelectorOffersThirtySixLibrariesAndFillingItFetchesNothing) {
    // Filling the selector twice still gives 36 entries, so a second fill replaces the entries
    // rather than adding to them.
    main.window->fillLibrarySelector();
    main.window->fillLibrarySelector();
    QComboBox* selector = main.controls().librarySelector;
    ASSERT_EQ(selector->count(), 36);
    EXPECT_EQ(selector->itemText(0), QStringLiteral("使用注册1月号库数据推算"));
    EXPECT_EQ(selector->itemText(35), QStringLiteral("使用注册36月号库数据推算"));
    EXPECT_EQ(selector->currentIndex(), 0);
    EXPECT_TRUE(serviceRequests(server).empty());
}

// Entry n of the selector sends sc=n. The stored login values are sent as zh and mm, and after
// logging out the request falls back to an empty zh and mm=1.
TEST_F(PastDrawsTest, ChoosingALibraryRefetchesItWithTheLoginValues) {
    server.answer(drawsPath, "25028*3416973*x");
    main.window->fillLibrarySelector();
    main.state.login.accountParam = "YWJj";
    main.state.login.passwordParam = "MTIz";
    main.chooseLibrary(12);
    main.state.login.setLoggedOut();
    main.chooseLibrary(1);
    EXPECT_EQ(serviceRequests(server),
              (std::vector<std::string>{"/soft/qelvarin/php/index.php?zh=YWJj&mm=MTIz&sc=12",
                                        "/soft/qelvarin/php/index.php?zh=&mm=1&sc=1"}));
    // Both replies hold one record, so each fetch replaces the list rather than adding to it.
    EXPECT_EQ(main.listLines().size(), 1);
}

// A click on the greyed button while the draws are fetched reaches nothing after the fetch,
// though the button is enabled again by then.
TEST_F(PastDrawsTest, AClickOnTheGreyedButtonDuringTheFetchIsDropped) {
    // The window must be exposed before the click, because the click is delivered through its
    // native window handle.
    main.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.window.get(), 10'000));
    std::atomic<bool> clicked = false;
    server.answer(drawsPath, [&](const httplib::Request&) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!clicked && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return std::string("25028*3416973*x");
    });
    QPushButton* button = main.controls().recommendButton;
    // The click goes to the window, so the button's centre is mapped into window coordinates.
    const QPoint onButton = button->mapTo(main.window.get(), button->rect().center());
    bool greyedWhenClicked = false;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (!clicked && main.lottery().busy()) {
            greyedWhenClicked = !button->isEnabled();
            QTest::mouseClick(main.window->windowHandle(), Qt::LeftButton, {}, onButton);
            clicked = true;
        }
    });
    probe.start(0);
    main.window->fetchPastDraws("", "1", "");
    probe.stop();
    // Queued events, including anything the click could have posted, are delivered here; a single
    // draws request afterwards shows the click started nothing.
    QCoreApplication::processEvents();

    ASSERT_TRUE(clicked);
    EXPECT_TRUE(greyedWhenClicked);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(server.requestsTo(drawsPath).size(), 1u);
    EXPECT_TRUE(main.dialogs->boxes.empty());
}

TEST_F(PastDrawsTest, AChoiceDuringAFetchIsFetchedAfterIt) {
    std::string longReply;
    // 500 records make the first reply long, and the handler answers library 5 with a single
    // record so its result can be told apart.
    for (int i = 0; i < 500; ++i) {
        longReply += std::to_string(10000 + i) + "*1234567*x|";
    }
    server.answer(drawsPath, [&](const httplib::Request& request) {
        return request.get_param_value("sc") == "5" ? std::string("99999*7654321*late") : longReply;
    });
    main.window->fillLibrarySelector();
    int listSizeWhenChosen = -1;
    QTimer chooser;
    chooser.setSingleShot(true);
    // The single-shot chooser fires inside the first fetch's wait and picks library 5 while that
    // fetch is still running.
    QObject::connect(&chooser, &QTimer::timeout, [&] {
        listSizeWhenChosen = main.controls().pastDrawList->count();
        main.chooseLibrary(5);
    });
    chooser.start(0);
    main.window->fetchPastDraws("", "1", "");
    EXPECT_NE(listSizeWhenChosen, -1);
    // The chosen library is fetched after the first fetch finishes, and its one record replaces
    // the list of 500.
    EXPECT_EQ(main.listLines(), QStringList{QStringLiteral("第99999期  7 6 5 4 3 2 1  late")});
    EXPECT_EQ(serviceRequests(server).back(), "/soft/qelvarin/php/index.php?zh=&mm=1&sc=5");
}

// The last-result view's address is the home host plus a fixed path and does not wait for any
// request.
TEST(LastResultView, ShowsThePageOnTheHomeHost) {
    LotteryWindow main{"127.0.0.1:9"};
    EXPECT_EQ(main.controls().lastResultView->address(),
              QStringLiteral("http://127.0.0.1:9/soft/qelvarin/php/ycjg.php"));
}

} // namespace
} // namespace velmora
