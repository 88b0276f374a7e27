/*
 * Drives the trend window through the scripted lottery fixture: the fake service answers the
 * past-draw request, the main window fetches, and the window is opened from its menu action. The
 * tests then check the chart's table, cells, tooltips, scrolling, switches and exports. Pixels are
 * matched against the position colours with a tolerance. Save dialogs take their queued answers in
 * order, and message boxes are recorded rather than shown. A small disk or a file-size limit makes
 * an export fail, to check that it reports why and leaves an earlier file unchanged.
 */
#include "lottery/lottery_window_fixture.h"
#include "trend/trend_chart.h"
#include "trend/trend_window.h"
#include "support/small_disk.h"
#include "trend_history.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <tuple>
#include <sys/resource.h>

namespace velmora {
namespace {

using testing::drawsPath;
using testing::ScriptedLotteryTest;

// The history as the service's past-draw reply writes it.
std::string replyOf(const std::vector<Text>& periods, const std::vector<Text>& digits) {
    // Writes each draw as period*digits*|, in the order given. digits is read with the same index,
    // so it must be at least as long as periods.
    std::string reply;
    for (std::size_t i = 0; i < periods.size(); ++i) {
        reply += periods[i] + "*" + digits[i] + "*|";
    }
    return reply;
}

// `count` made-up draws, newest first, periods 26001 upwards.
std::string longReply(int count) {
    // i counts down from count - 1, so the largest period comes first. Position p gets (i*(p+3)+p)
    // mod 10; for example i = 1 gives period 26002 with digits 3579135. These records end in |
    // without the second star that replyOf writes.
    std::string reply;
    for (int i = count; i-- > 0;) {
        std::string digits;
        for (int position = 0; position < 7; ++position) {
            digits += static_cast<char>('0' + (i * (position + 3) + position) % 10);
        }
        reply += std::to_string(26001 + i) + "*" + digits + "|";
    }
    return reply;
}

bool sameColour(QColor seen, QColor wanted) {
    // Each channel may be off by up to 23, so slight shading still matches the position colour.
    return std::abs(seen.red() - wanted.red()) < 24 &&
           std::abs(seen.green() - wanted.green()) < 24 &&
           std::abs(seen.blue() - wanted.blue()) < 24;
}

struct TrendWindowTest : ScriptedLotteryTest {
    // control looks up a child of the trend window by object name and returns null when none
    // matches.
    TrendWindow& trend() const { return *main.window->trendWindow(); }
    TrendChart& chart() const { return *trend().chart(); }
    template <typename Control> Control* control(const QString& name) const {
        return trend().findChild<Control*>(name);
    }
    void openFromMenu() const {
        main.window->menuAction(QStringLiteral("号码走势"))->trigger();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&trend(), 10'000));
    }
    void fetchHistory() {
        server.answer(drawsPath, replyOf(testing::historyPeriods, testing::historyDigits));
        main.window->fetchPastDraws("", "1", "");
    }
    // The pixel a ball would colour: left of the digit on the ball, inside its circle.
    QColor ballSide(const QImage& picture, int row, int position, int digit) const {
        // cellRect is in logical viewport coordinates, so the caller must pass a picture scaled to
        // the device pixel ratio.
        const QRect cell = chart().cellRect(row, position, digit);
        return picture.pixelColor(cell.left() + 4, cell.center().y());
    }
};

TEST_F(TrendWindowTest, IsCreatedHiddenOpensFromTheMenuAndClosesByHiding) {
    TrendWindow& window = trend();
    EXPECT_TRUE(window.isHidden());
    EXPECT_EQ(window.objectName(), QStringLiteral("号码走势窗口"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Velmora七星彩荐号器_号码走势"));
    openFromMenu();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.findChild<TrendChart*>(QStringLiteral("走势图表")), &chart());
    // Closing only hides the window: the main window still returns the same object, and no box
    // appears.
    window.close();
    EXPECT_TRUE(window.isHidden());
    EXPECT_EQ(main.window->trendWindow(), &window);
    EXPECT_TRUE(main.dialogs->boxes.empty());
}

TEST_F(TrendWindowTest, ChartsTheFetchedDrawsOldestAtTheTopWithBallsAndOmissions) {
    fetchHistory();
    openFromMenu();
    const TrendTable& table = chart().table();
    ASSERT_EQ(table.rowCount(), 5);
    EXPECT_EQ(table.draws.front().period, "25001");
    EXPECT_EQ(table.draws.back().period, "25005");
    EXPECT_EQ(control<QLabel>(QStringLiteral("走势说明标签"))->text(),
              QStringLiteral("第25001期至第25005期 共5期"));

    // Newest draw 1234560: its first position shows a ball for 1, omission 5 for 0, 1 for 9.
    const TrendOptions& options = chart().options();
    EXPECT_TRUE(trendCell(table, options, 4, 0, 1).ball);
    EXPECT_EQ(trendCell(table, options, 4, 0, 1).text, QStringLiteral("1"));
    EXPECT_FALSE(trendCell(table, options, 4, 0, 0).ball);
    EXPECT_EQ(trendCell(table, options, 4, 0, 0).text, QStringLiteral("5"));
    EXPECT_EQ(trendCell(table, options, 4, 0, 9).text, QStringLiteral("1"));
    EXPECT_EQ(trendCell(table, options, 4, 6, 7).text, QStringLiteral("1"));

    const QImage picture = chart().viewport()->grab().toImage();
    const qreal ratio = picture.devicePixelRatio();
    // The grab is in device pixels; scaling it down by the ratio lets the logical cellRect
    // coordinates index it.
    const QImage scaled = picture.scaled(picture.size() / ratio);
    EXPECT_TRUE(sameColour(ballSide(scaled, 4, 0, 1), positionColour(0)));
    // Row 0, the oldest draw 1234567, has 3 in position 2.
    EXPECT_TRUE(sameColour(ballSide(scaled, 0, 2, 3), positionColour(2)));
    EXPECT_FALSE(sameColour(ballSide(scaled, 4, 0, 0), positionColour(0)));
}

TEST_F(TrendWindowTest, TooltipsTellACellsOmissionAndACountsChance) {
    fetchHistory();
    openFromMenu();
    QWidget* viewport = chart().viewport();
    // Sends a tooltip help event at a viewport point and returns the tooltip shown, or an empty
    // string if none is shown.
    const auto tipAt = [&](QPoint at) {
        QHelpEvent help(QEvent::ToolTip, at, viewport->mapToGlobal(at));
        QCoreApplication::sendEvent(viewport, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(tipAt(chart().cellRect(4, 0, 0).center()),
              QStringLiteral("第25005期 第1位 0：遗漏5期"));
    EXPECT_EQ(tipAt(chart().cellRect(4, 0, 1).center()), QStringLiteral("第25005期 第1位 1：开出"));
    // The statistics band sits at the bottom of the viewport; this point is five pixels into its
    // second row, under position 0 digit 1. Digit 1 came 4 times, against 5/10 = 0.5 expected and
    // a 0 to 2 range.
    const QPoint count(chart().cellRect(0, 0, 1).center().x(), viewport->height() -
                                                                   TrendGeometry::statisticsHeight +
                                                                   TrendGeometry::rowHeight + 5);
    EXPECT_TRUE(tipAt(count).startsWith(
        QStringLiteral("第1位 1：出现4次，机会期望0.5次（95%范围0至2次）")));
}

TEST_F(TrendWindowTest, OpensScrolledToTheNewestDraw) {
    server.answer(drawsPath, longReply(300));
    main.window->fetchPastDraws("", "1", "");
    openFromMenu();
    ASSERT_EQ(chart().table().rowCount(), 300);
    const QScrollBar* vertical = chart().verticalScrollBar();
    // 300 rows overflow the view, so the bar has a range and must rest at its end, showing row 299
    // with earlier rows scrolled off. Reopening after scrolling to the top returns to the newest
    // row.
    EXPECT_GT(vertical->maximum(), 0);
    EXPECT_EQ(vertical->value(), vertical->maximum());
    EXPECT_EQ(chart().visibleRows().second, 299);
    EXPECT_GT(chart().visibleRows().first, 0);

    trend().close();
    chart().verticalScrollBar()->setValue(0);
    openFromMenu();
    EXPECT_EQ(chart().visibleRows().second, 299);
}

TEST_F(TrendWindowTest, FollowsALibraryChangeAndEveryRefetch) {
    // Library 2 (sc=2) gets two draws and any other request gets the shared history, so the row
    // count shows which reply the chart holds.
    server.answer(drawsPath, [](const httplib::Request& request) {
        return request.get_param_value("sc") == "2"
                   ? replyOf({"24002", "24001"}, {"5555555", "4444444"})
                   : replyOf(testing::historyPeriods, testing::historyDigits);
    });
    main.window->fetchPastDraws("", "1", "");
    openFromMenu();
    ASSERT_EQ(chart().table().rowCount(), 5);

    main.tick();
    // The lottery must be idle before library 2 is chosen; that choice refetches, and the chart
    // follows within twenty seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !main.lottery().busy(); }, 20'000));
    main.chooseLibrary(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return chart().table().rowCount() == 2; }, 20'000));
    EXPECT_EQ(chart().table().draws.front().period, "24001");
    EXPECT_TRUE(chart().table().draws.back().digits ==
                (std::array<std::uint8_t, 7>{5, 5, 5, 5, 5, 5, 5}));

    // A fetch while the window is hidden shows when it is opened again.
    trend().close();
    main.window->fetchPastDraws("", "1", "");
    openFromMenu();
    EXPECT_EQ(chart().table().rowCount(), 5);
}

TEST_F(TrendWindowTest, SwitchesHideOmissionsLinesAndPositions) {
    fetchHistory();
    openFromMenu();
    const int fullWidth = chart().preferredWidth();

    control<QCheckBox>(QStringLiteral("显示遗漏选择框"))->setChecked(false);
    EXPECT_FALSE(chart().options().showOmissions);
    EXPECT_EQ(trendCell(chart().table(), chart().options(), 4, 0, 0).text, QString());
    EXPECT_TRUE(trendCell(chart().table(), chart().options(), 4, 0, 1).ball);
    control<QCheckBox>(QStringLiteral("显示折线选择框"))->setChecked(false);
    EXPECT_FALSE(chart().options().showLines);

    control<QCheckBox>(QStringLiteral("第2位选择框"))->setChecked(false);
    EXPECT_FALSE(chart().options().positions.test(1));
    // Hiding a position takes its ten cells and one block gap off the preferred width.
    EXPECT_EQ(chart().preferredWidth(),
              fullWidth - 10 * TrendGeometry::cellWidth - TrendGeometry::blockGap);
    // With one position left, it cannot be taken away too.
    for (int position = 1; position <= 6; ++position) {
        // Labels count from one, so this unchecks positions 1 to 6 (the second is already off),
        // leaving only the seventh.
        control<QCheckBox>(QStringLiteral("第%1位选择框").arg(position))->setChecked(false);
    }
    QCheckBox* last = control<QCheckBox>(QStringLiteral("第7位选择框"));
    last->setChecked(false);
    EXPECT_TRUE(last->isChecked());
    EXPECT_EQ(chart().options().positions.count(), 1u);
    EXPECT_TRUE(chart().options().positions.test(6));
}

TEST_F(TrendWindowTest, ExportsTheTableAsCsvAndTheChartAsPng) {
    fetchHistory();
    openFromMenu();
    const QString csvPath = main.folders.documents.filePath(QStringLiteral("走势.csv"));
    const QString pngPath = main.folders.documents.filePath(QStringLiteral("走势.png"));
    // Answers are used in order: the table's path first, then the picture's.
    main.dialogs->saveFileAnswers = {csvPath, pngPath};

    control<QPushButton>(QStringLiteral("导出表格按钮"))->click();
    ASSERT_EQ(main.dialogs->saveFileQuestions.size(), 1u);
    EXPECT_TRUE(main.dialogs->saveFileQuestions[0].suggestedPath.endsWith(
        QStringLiteral("号码走势_25001-25005.csv")));
    QFile csv(csvPath);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QByteArray bytes = csv.readAll();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QList<QByteArray> lines = bytes.split('\n');
    // One header, five draw rows and seven statistics rows, plus the empty piece after the final
    // line break.
    ASSERT_EQ(lines.size(), 1 + 5 + 7 + 1);
    EXPECT_TRUE(lines[5].startsWith("25005,1234560,5,0,5,5,5,5,5,5,5,1,"));

    control<QPushButton>(QStringLiteral("导出图片按钮"))->click();
    const QImage picture(pngPath);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.width(), TrendGeometry(chart().options()).width());
    // The exported picture has the header, all five rows and the statistics band.
    EXPECT_EQ(picture.height(), TrendGeometry::headerHeight + 5 * TrendGeometry::rowHeight +
                                    TrendGeometry::statisticsHeight);
    // Draw 25003 (third row) is 1111111: a ball at digit 1 of the first position.
    const QPoint ball(TrendGeometry(chart().options()).cellLeft(0, 1) + 4,
                      TrendGeometry::headerHeight + 2 * TrendGeometry::rowHeight + 9);
    EXPECT_TRUE(sameColour(picture.pixelColor(ball), positionColour(0)));
    EXPECT_TRUE(main.dialogs->boxes.empty());
}

TEST_F(TrendWindowTest, ACancelledOrFailedExportWritesNothingAndSaysWhy) {
    fetchHistory();
    openFromMenu();
    // With no queued answer the dialog returns nothing. That counts as a cancel, so nothing is
    // written and no box appears.
    control<QPushButton>(QStringLiteral("导出表格按钮"))->click(); // no answer: cancelled
    EXPECT_TRUE(main.dialogs->boxes.empty());

    // The 无 folder is never created, so the save fails and yields one 导出失败 box.
    main.dialogs->saveFileAnswers = {
        main.folders.documents.filePath(QStringLiteral("无/走势.csv"))};
    control<QPushButton>(QStringLiteral("导出表格按钮"))->click();
    ASSERT_EQ(main.dialogs->boxes.size(), 1u);
    EXPECT_EQ(main.dialogs->boxes[0].title, QStringLiteral("导出失败"));
    EXPECT_TRUE(main.dialogs->boxes[0].text.startsWith(QStringLiteral("表格没有保存：")));
}

// On a full disk each export says what was not saved and why, and the earlier file stays whole.
TEST_F(TrendWindowTest, AnExportOnAFullDiskKeepsTheEarlierFileAndSaysWhy) {
    // A one-mebibyte disk; if it cannot be set up, the test is skipped with the reason.
    velmora::testing::SmallDisk disk(1 << 20);
    if (!disk.unavailableReason().empty()) {
        GTEST_SKIP() << disk.unavailableReason();
    }
    fetchHistory();
    openFromMenu();
    // Each pass first saves successfully, so that a non-empty earlier file exists. It then fills
    // the disk and saves to the same path again. The second save must add exactly one box with the
    // full-disk text and leave the earlier bytes as they were.
    for (const auto& [button, name, said] :
         {std::tuple{"导出表格按钮", "走势.csv", "表格没有保存：磁盘空间不足。"},
          std::tuple{"导出图片按钮", "走势.png", "图片没有保存：磁盘空间不足。"}}) {
        const QString path = QString::fromStdString((disk.path() / name).string());
        main.dialogs->saveFileAnswers = {path};
        control<QPushButton>(QString::fromUtf8(button))->click();
        QFile earlier(path);
        ASSERT_TRUE(earlier.open(QIODevice::ReadOnly)) << name;
        const QByteArray earlierBytes = earlier.readAll();
        earlier.close();
        ASSERT_FALSE(earlierBytes.isEmpty()) << name;

        ASSERT_TRUE(disk.fill());
        const std::size_t boxesBefore = main.dialogs->boxes.size();
        main.dialogs->saveFileAnswers = {path};
        control<QPushButton>(QString::fromUtf8(button))->click();
        ASSERT_EQ(main.dialogs->boxes.size(), boxesBefore + 1) << name;
        EXPECT_EQ(main.dialogs->boxes.back().text, QString::fromUtf8(said));
        ASSERT_TRUE(earlier.open(QIODevice::ReadOnly)) << name;
        EXPECT_EQ(earlier.readAll(), earlierBytes) << name;
        earlier.close();
        // Freeing the space lets the next export's first save succeed.
        disk.release();
    }
}

TEST_F(TrendWindowTest, APeriodTextThatClimbsOutOfTheFolderStaysOutOfTheName) {
    // The first period holds path pieces. The suggested name then has no period range and stays
    // directly in the documents folder, unlike 号码走势_25001-25005.csv for plain periods.
    server.answer(drawsPath, "/../../../pwned/evil*1234567*|25001*1234560*|");
    main.window->fetchPastDraws("", "1", "");
    openFromMenu();
    control<QPushButton>(QStringLiteral("导出表格按钮"))->click(); // no answer: cancelled
    ASSERT_EQ(main.dialogs->saveFileQuestions.size(), 1u);
    EXPECT_EQ(main.dialogs->saveFileQuestions[0].suggestedPath,
              QDir(main.folders.documents.path()).filePath(QStringLiteral("号码走势.csv")));
}

// The file-size limit of the process stops the picture's write part-way, as a full disk would.
class FileSizeLimit {
public:
    // Only the soft limit changes, and the hard limit is kept. The old limits and handler are
    // saved for the destructor.
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &m_before);
        m_handler = std::signal(SIGXFSZ, SIG_IGN); // a failed write, not a killed process
        rlimit limit = m_before;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit is restored before the handler, so no oversize write can raise SIGXFSZ once the
    // earlier handler is back.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    // Limits in force before the constructor ran.
    rlimit m_before{};
    // Handler that std::signal returned for SIGXFSZ, put back on destruction.
    void (*m_handler)(int) = nullptr;
};

TEST_F(TrendWindowTest, APictureThatCannotBeWrittenWholeLeavesTheEarlierFileAsItWas) {
    fetchHistory();
    openFromMenu();
    const QString pngPath = main.folders.documents.filePath(QStringLiteral("走势.png"));
    {
        QFile earlier(pngPath);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier picture");
    }
    main.dialogs->saveFileAnswers = {pngPath};
    {
        // The limit covers only the click, so the test's own reads afterwards are not affected.
        const FileSizeLimit limit(512);
        control<QPushButton>(QStringLiteral("导出图片按钮"))->click();
    }
    ASSERT_EQ(main.dialogs->boxes.size(), 1u);
    EXPECT_TRUE(main.dialogs->boxes[0].text.startsWith(QStringLiteral("图片没有保存：")));
    QFile earlier(pngPath);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), QByteArray("earlier picture"));
    // No other file is left beside the earlier picture.
    EXPECT_EQ(QDir(main.folders.documents.path()).entryList(QDir::Files),
              QStringList{QStringLiteral("走势.png")});
}

} // namespace
} // namespace velmora

namespace velmora {
namespace {

// The current game's draws: the last position gets fifteen columns, and a ball at 12 lies in
// the thirteenth of them.
TEST_F(TrendWindowTest, TheCurrentGameChartsFifteenColumnsForTheLastPosition) {
    // The draws go straight to the window, with no fetch. Oldest first, 1234560 is row 0, the
    // spaced form ending 14 is row 1, and 99999912 (last number 12) is row 2.
    trend().setGame(protocol::Game::current);
    trend().setDraws({"25003", "25002", "25001"}, {"99999912", "0 0 0 0 0 0 14", "1234560"});
    openFromMenu();
    const TrendTable& table = chart().table();
    ASSERT_EQ(table.rowCount(), 3);
    EXPECT_EQ(table.game, protocol::Game::current);
    const TrendGeometry geometry(chart().options(), protocol::Game::current);
    EXPECT_EQ(geometry.blockWidth(6), 15 * TrendGeometry::cellWidth);
    // Fifteen columns instead of ten add five cells to the whole width.
    EXPECT_EQ(geometry.width(), TrendGeometry(chart().options()).width() +
                                    5 * TrendGeometry::cellWidth);

    const QImage picture = chart().renderWhole();
    EXPECT_EQ(picture.width(), geometry.width());
    // A ball colours a good part of its cell; an omission count, grey on white, none of it.
    const auto ballAt = [&](int row, int number) {
        // Counts the pixels of position 6's colour in one cell of the last block, and reports a
        // ball when they cover more than a sixth of the cell.
        int coloured = 0;
        const int top = TrendGeometry::headerHeight + row * TrendGeometry::rowHeight;
        for (int y = top; y < top + TrendGeometry::rowHeight; ++y) {
            for (int x = geometry.cellLeft(6, number);
                 x < geometry.cellLeft(6, number) + TrendGeometry::cellWidth; ++x) {
                coloured += sameColour(picture.pixelColor(x, y), positionColour(6)) ? 1 : 0;
            }
        }
        return coloured > TrendGeometry::cellWidth * TrendGeometry::rowHeight / 6;
    };
    // Row 2 has 12 and row 1 has 14; the neighbouring 11 in row 2 and the 12 in row 1 must show no
    // ball.
    EXPECT_TRUE(ballAt(2, 12));
    EXPECT_TRUE(ballAt(1, 14));
    EXPECT_FALSE(ballAt(2, 11));
    EXPECT_FALSE(ballAt(1, 12));

    // Back in the original game the same window charts ten columns again.
    trend().setGame(protocol::Game::original);
    trend().setDraws(testing::historyPeriods, testing::historyDigits);
    EXPECT_EQ(chart().table().columns(6), 10);
    EXPECT_EQ(chart().table().rowCount(), 5);
}

} // namespace
} // namespace velmora
