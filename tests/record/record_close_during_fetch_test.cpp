// Closing the 预测战绩 window, or the main window, while the record waits for a service that
// holds it: the close acts at once, the fetch is given up, and the record shows nothing of it.
#include "lottery/lottery_window_fixture.h"
#include "record/record_window.h"
#include "support/close_during_fetch.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace velmora {
namespace {

using namespace std::chrono_literals;
using testing::CloseRoute;
using testing::CloseWhileWaiting;

// This route answers with the record head "zj*1*0", an empty record, so only the close can affect
// what the window shows.
constexpr const char* recordPath = "/soft/qelvarin/php/zj.php";
// The status the window shows while the fetch runs. The close test expects it to stay, unreplaced,
// after the fetch is given up.
const QString fetchingText = QStringLiteral("正在取得预测战绩...");

// Which window the case closes: the record window itself or the main window that owns it.
enum class Closed { record, mainWindow };

struct CloseCase {
    const char* name;
    Closed closed;
    CloseRoute route;
};

// Each helper finds its widget by object name in the record window. Renaming a widget there breaks
// these lookups.
struct RecordFetchTest : testing::ScriptedLotteryTest {
    RecordWindow& record() const { return *main.window->recordWindow(); }
    void openRecord() const { main.window->menuAction(QStringLiteral("预测战绩"))->trigger(); }
    QString status() const {
        return record().findChild<QLabel*>(QStringLiteral("战绩状态标签"))->text();
    }
    int rows() const {
        return record().findChild<QTableWidget*>(QStringLiteral("战绩表格"))->rowCount();
    }
    bool refreshEnabled() const {
        return record().findChild<QPushButton*>(QStringLiteral("刷新战绩按钮"))->isEnabled();
    }
};

class CloseDuringRecordFetch : public RecordFetchTest,
                               public ::testing::WithParamInterface<CloseCase> {
protected:
    QWidget& closedWindow() const {
        // The cast gives both branches of the conditional the same type, QWidget&, so either
        // window can be returned by reference.
        return GetParam().closed == Closed::record ? static_cast<QWidget&>(record()) : *main.window;
    }
};

TEST_P(CloseDuringRecordFetch, TheWindowClosesAtOnceAndShowsNothingOfTheFetch) {
    server.answer(recordPath, "zj*1*0");
    // Holding the reply for 30 seconds keeps the fetch waiting far longer than givenUpBound. A
    // close that only took effect once the reply arrived would therefore fail the timing check.
    server.holdFor(recordPath, 30s);
    main.window->show();
    // The close fires as soon as the server has seen a request to the record path, which is while
    // openRecord is still waiting.
    CloseWhileWaiting close(closedWindow(), GetParam().route, *main.dialogs,
                            [&] { return !server.requestsTo(recordPath).empty(); });

    openRecord(); // the record is fetched, and waited for, in here

    ASSERT_TRUE(close.delivered());
    EXPECT_LT(close.sinceClose(), testing::givenUpBound);
    EXPECT_FALSE(closedWindow().isVisible());
    // Running the event queue once more lets any late result of the given-up fetch arrive before
    // the checks that it shows nothing.
    QCoreApplication::processEvents();
    EXPECT_EQ(status(), fetchingText); // neither the record nor a failure sentence
    EXPECT_EQ(rows(), 0);
    // The refresh button is left enabled, so the record can be asked for again after the close.
    EXPECT_TRUE(refreshEnabled());
    EXPECT_EQ(main.dialogs->boxes.size(), close.boxesBefore);
    // The given-up fetch is not retried; the server saw exactly one request.
    EXPECT_EQ(server.requestsTo(recordPath).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Closes, CloseDuringRecordFetch,
                         ::testing::Values(CloseCase{"RecordByTheWindowSystem", Closed::record,
                                                     CloseRoute::windowSystem},
                                           CloseCase{"RecordThroughTheEventQueue", Closed::record,
                                                     CloseRoute::eventQueue},
                                           CloseCase{"MainWindowByTheWindowSystem",
                                                     Closed::mainWindow, CloseRoute::windowSystem}),
                         [](const auto& info) { return std::string(info.param.name); });

// A close during one fetch must not stop the next open from fetching and showing the record in the
// usual way.
TEST_F(RecordFetchTest, TheRecordOpenedAgainAfterACloseIsFetchedAndShownAsUsual) {
    server.answer(recordPath, "zj*1*0");
    server.holdFor(recordPath, 30s);
    {
        CloseWhileWaiting close(record(), CloseRoute::windowSystem, *main.dialogs,
                                [&] { return !server.requestsTo(recordPath).empty(); });
        openRecord();
        ASSERT_TRUE(close.delivered());
    }
    // Releasing the held reply lets the server answer again. The second open then gets the empty
    // record rather than another hold.
    server.release();

    openRecord();

    EXPECT_TRUE(record().isVisible());
    EXPECT_TRUE(status().startsWith(QStringLiteral("共 "))) << status().toStdString();
    // Two requests arrived: the given-up one and the one made by the second open.
    EXPECT_EQ(server.requestsTo(recordPath).size(), 2u);
}

} // namespace
} // namespace velmora
