// Closing the main window while it waits for a lottery fetch that the service holds: the window
// closes at once, the fetch is given up, and nothing that would have followed it is shown.
#include "lottery_window_fixture.h"

#include "support/close_during_fetch.h"

#include <QAction>
#include <QDir>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <tuple>

namespace velmora {
namespace {

using namespace std::chrono_literals;
using testing::CloseRoute;
using testing::CloseWhileWaiting;
using testing::LotteryWindow;
using testing::ScriptedHttpServer;

// One fetch to hold: its name goes into the test name, path is the request the server holds, and
// start sets the fetch going on a fresh window.
struct WaitingFetch {
    const char* name;
    const char* path;
    void (*start)(LotteryWindow&);
};

// Fills the library selector without the start-up fetches, then presses the button, whose fetch
// asks drawsPath.
void pressRecommend(LotteryWindow& main) {
    main.window->fillLibrarySelector();
    main.pressRecommend();
}

// Choosing library 3 makes the window fetch that library's past draws.
void chooseAnotherLibrary(LotteryWindow& main) {
    main.window->fillLibrarySelector();
    main.chooseLibrary(3);
}

void checkForUpdateFromTheMenu(LotteryWindow& main) {
    main.window->menuAction(QStringLiteral("检查更新"))->trigger();
}

// What the window shows, to compare before and after the fetch is given up.
struct Shown {
    QStringList draws;
    QStringList cells;
    QString selectedLine;
    QString drawCount;

    // Collects the list lines, the selected line, the library info and the 35 grid cells of rows 1
    // to 7 and columns 1 to 5, row by row.
    static Shown of(const LotteryWindow& main) {
        Shown shown{main.listLines(),
                    {},
                    main.controls().selectedLine->text(),
                    main.controls().libraryInfo->text()};
        for (int row = 1; row <= 7; ++row) {
            for (int column = 1; column <= 5; ++column) {
                shown.cells << main.cell(row, column);
            }
        }
        return shown;
    }
    // The defaulted comparison holds only when all four fields match.
    bool operator==(const Shown&) const = default;
};

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files);
}

// server is declared before main, so it exists when main is built from its host and port.
class CloseDuringLotteryFetch
    : public ::testing::TestWithParam<std::tuple<WaitingFetch, CloseRoute>> {
protected:
    ScriptedHttpServer server;
    LotteryWindow main{server.hostPort()};
};

TEST_P(CloseDuringLotteryFetch, WindowClosesAtOnceAndNothingFollows) {
    const auto& [fetch, route] = GetParam();
    // The past-draw list starts filled, so that a fill after the close would show.
    main.lottery().showPastDraws(utf8ToGbk("25028*3416973*已开奖|25027*8235601|"));
    server.holdFor(fetch.path, 30s);
    const QStringList filesBefore = filesIn(main.folders.documents.path());
    Shown atClose;
    // The first lambda tells when the held request has reached the server; the second fills
    // atClose, the state the later checks compare against.
    CloseWhileWaiting close(
        *main.window, route, *main.dialogs, [&] { return !server.requestsTo(fetch.path).empty(); },
        [&] { atClose = Shown::of(main); });

    fetch.start(main);

    ASSERT_TRUE(close.delivered());
    EXPECT_LT(close.sinceClose(), testing::givenUpBound);
    EXPECT_FALSE(main.window->isVisible());
    EXPECT_FALSE(main.lottery().busy());
    // Lets queued events run, so a box or fill that the given-up fetch would still cause shows
    // before the checks.
    QCoreApplication::processEvents();
    EXPECT_EQ(main.dialogs->boxes.size(), close.boxesBefore);
    EXPECT_TRUE(Shown::of(main) == atClose);
    // One request only: the held fetch is not sent again.
    EXPECT_EQ(server.requestsTo(fetch.path).size(), 1u);
    // The documents folder holds the same files as before the fetch started.
    EXPECT_EQ(filesIn(main.folders.documents.path()), filesBefore);
}

// Three fetches times two routes give six cases, each named by joining the fetch name and the
// route name.
INSTANTIATE_TEST_SUITE_P(
    Fetches, CloseDuringLotteryFetch,
    ::testing::Combine(::testing::Values(WaitingFetch{"Recommendation", testing::drawsPath,
                                                      pressRecommend},
                                         WaitingFetch{"PastDrawsOfAnotherLibrary",
                                                      testing::drawsPath, chooseAnotherLibrary},
                                         WaitingFetch{"UpdateCheckFromTheMenu", testing::updatePath,
                                                      checkForUpdateFromTheMenu}),
                       ::testing::Values(CloseRoute::windowSystem, CloseRoute::eventQueue)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) +
               testing::closeRouteName(std::get<1>(info.param));
    });

TEST(CloseDuringLotteryFetchJobs, JobsWaitingBehindTheGivenUpFetchAreDropped) {
    ScriptedHttpServer server;
    LotteryWindow main(server.hostPort());
    main.window->fillLibrarySelector();
    server.holdFor(testing::drawsPath, 30s);
    CloseWhileWaiting close(
        *main.window, CloseRoute::windowSystem, *main.dialogs,
        [&] { return !server.requestsTo(testing::drawsPath).empty(); },
        [&] {
            // Asked for while the recommendation waits: each would run right after it.
            main.chooseLibrary(2);
            main.window->showNoRecommendation();
        });

    main.pressRecommend();

    ASSERT_TRUE(close.delivered());
    // Library 2's draws were never asked for: only the held request reached the server.
    EXPECT_EQ(server.requestsTo(testing::drawsPath).size(), 1u);
    // The selected line keeps the text it showed while waiting, since no result or failure was
    // applied.
    EXPECT_EQ(main.controls().selectedLine->text(), QStringLiteral("号 码 推 荐 中"));
    EXPECT_TRUE(main.dialogs->boxes.empty());
}

TEST(CloseDuringLotteryFetchJobs, StartUpSequenceStopsAtTheGivenUpDiscovery) {
    ScriptedHttpServer server;
    // Held before the window exists, so the very first fetch of the start-up sequence waits.
    server.holdFor(testing::discoveryPath, 30s);
    LotteryWindow main(server.hostPort());
    const int librariesBefore = main.controls().librarySelector->count();
    CloseWhileWaiting close(*main.window, CloseRoute::windowSystem, *main.dialogs,
                            [&] { return !server.requestsTo(testing::discoveryPath).empty(); });

    // tick starts the start-up sequence, whose first request is the held discovery.
    main.tick();

    ASSERT_TRUE(close.delivered());
    EXPECT_FALSE(main.window->isVisible());
    // No update check and no past draws after it, no library list.
    EXPECT_EQ(serviceRequests(server).size(), 1u);
    EXPECT_EQ(main.controls().librarySelector->count(), librariesBefore);
    EXPECT_TRUE(main.dialogs->boxes.empty());
}

} // namespace
} // namespace velmora
