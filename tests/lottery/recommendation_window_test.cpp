/*
 * Checks the recommendation grid and the recommend button of the main window against a scripted
 * server. The grid has a fixed header row and position column; the first timer tick colours its
 * level columns and puts placeholders in them. Pressing the button refetches the draws and then
 * sends the same query with kz=2. The reply's position records fill the grid and the selected
 * line, its '&' groups fill the two combined labels, and a success or stop box follows. Calls made
 * while a recommendation runs are held until it ends.
 */
#include "lottery_window_fixture.h"

#include "lottery/recommendation_grid.h"
#include "net/qt_text.h"

#include <QHeaderView>

#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using testing::drawsPath;
using testing::LotteryWindow;
using testing::ScriptedLotteryTest;

// The success box must show this text exactly.
const QString successText =
    QStringLiteral("软件通过对往期号码的计算推荐出下一期最可能出的号码范围及等级，提高了中大奖的几"
                   "率，也有用户中过奖，但不能保证每一期都"
                   "会有奖。如果您是第一次使用软件并且也不会自己分析选号的话就可以直接买软件的\"精"
                   "选推荐\"号或\"推荐结果\"表格中左侧等级"
                   "排前的号码。如果您对选号有了经验，可以根据软件推荐的号码和范围结合自己分析排除"
                   "，中奖的几率就会更大!");

// Seven full position records: position n selects digit n, its levels read "n-1" … "n-4".
std::string sevenPositions() {
    // Each record is the selected digit followed by four level texts; for n = 2 it is
    // "2*2-1*2-2*2-3*2-4|".
    std::string records;
    for (int n = 1; n <= 7; ++n) {
        const std::string d = std::to_string(n);
        records += d + "*" + d + "-1*" + d + "-2*" + d + "-3*" + d + "-4|";
    }
    return records;
}

struct RecommendationTest : ScriptedLotteryTest {
    // Recommendation replies are served on the draws path; the request is told apart by its kz
    // parameter.
    void answerRecommendation(const std::string& utf8Body) { server.answer(drawsPath, utf8Body); }
    // Collects the 35 data cells of rows 1 to 7 and columns 1 to 5 in row order, leaving out the
    // header row and the position column.
    std::vector<QString> dataCells() const {
        std::vector<QString> cells;
        for (int row = 1; row <= 7; ++row) {
            for (int column = 1; column <= 5; ++column) {
                cells.push_back(main.cell(row, column));
            }
        }
        return cells;
    }
};

// The grid is 8 by 6: row 0 holds the header and column 0 holds the position labels.
TEST_F(RecommendationTest, GridHasItsFixedCellsHeaderTextsAndDesignColours) {
    QTableWidget* grid = main.controls().recommendationGrid;
    ASSERT_EQ(grid->rowCount(), 8);
    ASSERT_EQ(grid->columnCount(), 6);
    EXPECT_FALSE(grid->horizontalHeader()->isVisible());
    EXPECT_FALSE(grid->verticalHeader()->isVisible());
    EXPECT_EQ(grid->rowHeight(3), 40);
    EXPECT_EQ(grid->columnWidth(3), 87);
    EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(grid->selectionMode(), QAbstractItemView::NoSelection);
    EXPECT_EQ(grid->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(grid->palette().color(QPalette::Base), QColor(208, 232, 255));
    EXPECT_EQ(grid->palette().color(QPalette::Text), QColor(96, 96, 96));

    const QStringList header = {QStringLiteral("位 数"),  QStringLiteral("精选号"),
                                QStringLiteral("等级一"), QStringLiteral("等级二"),
                                QStringLiteral("等级三"), QStringLiteral("等级四")};
    for (int column = 0; column < 6; ++column) {
        EXPECT_EQ(main.cell(0, column), header[column]);
    }
    for (int row = 1; row <= 7; ++row) {
        EXPECT_EQ(main.cell(row, 0), QStringLiteral("第%1位").arg(row));
    }
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 6; ++column) {
            const QTableWidgetItem* item = grid->item(row, column);
            SCOPED_TRACE(::testing::Message() << row << "," << column);
            EXPECT_EQ(item->font().pixelSize(), 18);
            EXPECT_TRUE(item->font().bold());
            EXPECT_FALSE(item->font().italic());
            EXPECT_EQ(item->textAlignment(), int(Qt::AlignCenter));
            EXPECT_FALSE(item->flags() & (Qt::ItemIsEditable | Qt::ItemIsSelectable));
            const bool fixed = row == 0 || column == 0;
            // Fixed cells share one background, the selected-number column has its own, and the
            // four level columns share a third.
            const QColor background = fixed         ? QColor(81, 172, 255)
                                      : column == 1 ? QColor(255, 244, 255)
                                                    : QColor(244, 250, 255);
            EXPECT_EQ(item->background().color(), background);
            if (fixed) {
                EXPECT_EQ(item->foreground().color(), QColor(Qt::white));
            } else {
                // The level colours arrive with the first timer tick.
                EXPECT_EQ(item->foreground().style(), Qt::NoBrush);
            }
        }
    }
}

TEST_F(RecommendationTest, FirstTickColoursTheLevelsAndShowsPlaceholders) {
    main.tick();
    // Column 1, the selected number, gets the first colour, and levels one to four get the next
    // four.
    const QColor levels[5] = {{255, 80, 128}, {255, 128, 0}, {192, 96, 0}, {128, 0, 0}, {0, 0, 0}};
    for (int row = 1; row <= 7; ++row) {
        for (int column = 1; column <= 5; ++column) {
            EXPECT_EQ(main.controls().recommendationGrid->item(row, column)->foreground().color(),
                      levels[column - 1]);
        }
    }
    for (const QString& text : dataCells()) {
        EXPECT_EQ(text, QStringLiteral("未推荐"));
    }
}

TEST_F(RecommendationTest, AFullReplyFillsEveryCellTheSelectedLineAndTheCombinedLabels) {
    // The seven position records come first and the three '&'-separated groups come last.
    answerRecommendation(sevenPositions() + "1234567&2345678&3456789");
    main.window->fillLibrarySelector();
    struct Seen {
        QString caption, selected;
        bool enabled = true;
    } seen;
    // The box callback runs while the box is up, so it records the window as it is at that moment.
    main.dialogs->onBox = [&](const testing::RecordedBox&) {
        const MainWindowControls& c = main.controls();
        seen = {c.recommendButton->text(), c.selectedLine->text(), c.recommendButton->isEnabled()};
    };
    main.pressRecommend();

    EXPECT_EQ(serviceRequests(server),
              std::vector<std::string>{"/soft/qelvarin/php/index.php?zh=&mm=1&sc=1&kz=2"});
    for (int row = 1; row <= 7; ++row) {
        EXPECT_EQ(main.cell(row, 1), QString::number(row));
        for (int level = 1; level <= 4; ++level) {
            EXPECT_EQ(main.cell(row, level + 1), QStringLiteral("%1-%2").arg(row).arg(level));
        }
    }
    const MainWindowControls& c = main.controls();
    EXPECT_EQ(c.selectedLine->text(), QStringLiteral("1 2 3 4 5 6 7"));
    // Seven digits and six spaces give 13 GBK bytes.
    EXPECT_EQ(gbkLength(c.selectedLine->text()), 13);
    EXPECT_EQ(c.combined1->text(), QStringLiteral("1234567 2345678"));
    // The first two groups share combined1; each later group gets a leading space in combined2.
    EXPECT_EQ(c.combined2->text(), QStringLiteral(" 3456789"));

    ASSERT_EQ(main.dialogs->boxes.size(), 1u);
    const testing::RecordedBox& box = main.dialogs->boxes[0];
    EXPECT_EQ(box.icon, DialogIcon::information);
    EXPECT_EQ(box.title, QStringLiteral("荐号成功"));
    EXPECT_EQ(box.text, successText);
    // The box comes while the request still holds the button.
    EXPECT_EQ(seen.caption, QStringLiteral("下期号推算中,请稍等..."));
    EXPECT_FALSE(seen.enabled);
    EXPECT_EQ(seen.selected, QStringLiteral("1 2 3 4 5 6 7"));
    EXPECT_EQ(c.recommendButton->text(), QStringLiteral("推 荐 号 码"));
    EXPECT_TRUE(c.recommendButton->isEnabled());
}

// resetGrid sets the labels the probe compares against; the probe then waits for the busy caption
// before it records anything.
TEST_F(RecommendationTest, WhileTheRequestRunsTheLabelsAndGridShowTheWait) {
    struct Seen {
        QString caption, selected, combined1, combined2, cell;
        bool enabled = true;
    } seen;
    std::atomic<bool> looked = false;
    main.window->resetGrid();
    // The reply is held back until the window has been looked at from the GUI thread.
    server.answer(drawsPath, [&](const httplib::Request&) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!looked && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return sevenPositions();
    });
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const MainWindowControls& c = main.controls();
        if (looked || c.recommendButton->text() != QStringLiteral("下期号推算中,请稍等...")) {
            return;
        }
        seen = {c.recommendButton->text(), c.selectedLine->text(), c.combined1->text(),
                c.combined2->text(),       main.cell(4, 4),        c.recommendButton->isEnabled()};
        looked = true;
    });
    probe.start(0);
    main.pressRecommend();
    probe.stop();
    ASSERT_TRUE(looked);
    EXPECT_FALSE(seen.enabled);
    EXPECT_EQ(seen.selected, QStringLiteral("号 码 推 荐 中"));
    EXPECT_EQ(seen.combined1, QStringLiteral("请 稍 等"));
    EXPECT_EQ(seen.combined2, QStringLiteral("未 推 荐")); // untouched until the reply is read
    EXPECT_EQ(seen.cell, QString());
    // The reply has no '&' groups, so combined2 ends up empty once the reply is read.
    EXPECT_EQ(main.controls().combined2->text(), QString());
}

TEST_F(RecommendationTest, CombinedGroupsBeforeThePositionsOverflowBothLabels) {
    // The '&' groups stand before the first '|', so they fill the labels and the records after
    // them become positions 1 and 2.
    answerRecommendation("1111111&2222222&3333333&4444444&5555555&6666666|8*a*b|9*c*d*e*f*g*h|");
    main.tick();
    main.pressRecommend();
    const MainWindowControls& c = main.controls();
    EXPECT_EQ(c.combined1->text(), QStringLiteral("1111111 2222222"));
    // Only two groups fit in combined2, so 5555555 and 6666666 are not shown.
    EXPECT_EQ(c.combined2->text(), QStringLiteral(" 3333333 4444444"));
    EXPECT_EQ(c.selectedLine->text(), QStringLiteral("8 9"));
    EXPECT_EQ(main.cell(1, 1), QStringLiteral("8"));
    EXPECT_EQ(main.cell(1, 3), QStringLiteral("b"));
    EXPECT_EQ(main.cell(1, 4), QString()); // a short record leaves the rest of its row empty
    // The second record has six texts after its selected number; only the first four fill the
    // level columns, so f lands in column 5.
    EXPECT_EQ(main.cell(2, 5), QStringLiteral("f"));
    // A reply that is read sets row 3, which has no record, to empty text rather than leaving the
    // tick's placeholder.
    EXPECT_EQ(main.cell(3, 1), QString());
}

struct FailureCase {
    const char* reply;
    const char* combined1;
    const char* combined2;
};

class RecommendationFailure : public RecommendationTest,
                              public ::testing::WithParamInterface<FailureCase> {};

TEST_P(RecommendationFailure, ShowsPlaceholdersNoSelectionAndTheStopBox) {
    answerRecommendation(GetParam().reply);
    main.tick();
    main.pressRecommend();
    for (const QString& text : dataCells()) {
        EXPECT_EQ(text, QStringLiteral("未推荐"));
    }
    const MainWindowControls& c = main.controls();
    EXPECT_EQ(c.selectedLine->text(), QStringLiteral("未 推 荐"));
    EXPECT_EQ(c.combined1->text(), QString::fromUtf8(GetParam().combined1));
    EXPECT_EQ(c.combined2->text(), QString::fromUtf8(GetParam().combined2));
    ASSERT_EQ(main.dialogs->boxes.size(), 1u);
    EXPECT_EQ(main.dialogs->boxes[0].icon, DialogIcon::stop);
    EXPECT_EQ(main.dialogs->boxes[0].title, QStringLiteral("荐号失败"));
    EXPECT_EQ(main.dialogs->boxes[0].text, QStringLiteral("网络错误导致号码推荐失败,请稍后重试!"));
    EXPECT_EQ(c.recommendButton->text(), QStringLiteral("推 荐 号 码"));
    EXPECT_TRUE(c.recommendButton->isEnabled());
}

// In the last case the groups still reach combined1 even though no position record follows, and
// the press still counts as failed.
INSTANTIATE_TEST_SUITE_P(Replies, RecommendationFailure,
                         ::testing::Values(FailureCase{"", "", ""}, FailureCase{"服务暂停", "", ""},
                                           FailureCase{"5|5&|", "", ""},
                                           FailureCase{"1234567&7654321|", "1234567 7654321", ""}));

// The failed request gives the same stop box as an unusable reply, and combined1 stays empty.
TEST_F(RecommendationTest, AnUnreachableServiceIsAFailure) {
    LotteryWindow offline{"127.0.0.1:9"};
    offline.pressRecommend();
    ASSERT_EQ(offline.dialogs->boxes.size(), 1u);
    EXPECT_EQ(offline.dialogs->boxes[0].title, QStringLiteral("荐号失败"));
    EXPECT_EQ(offline.controls().combined1->text(), QString());
}

TEST_F(RecommendationTest, SendsTheChosenLibraryAndTheLoginValues) {
    answerRecommendation(sevenPositions());
    main.state.login.accountParam = "5byg5LiJ";
    main.state.login.passwordParam = "MTIz==";
    main.window->fillLibrarySelector();
    for (const int library : {12, 36, 1}) {
        // Clearing first leaves only the choice's draws request and the press's recommendation
        // request for this round.
        server.clearRequests();
        main.chooseLibrary(library);
        main.pressRecommend();
        // The login values are sent exactly as stored, trailing "==" included.
        const std::string query = "zh=5byg5LiJ&mm=MTIz==&sc=" + std::to_string(library);
        EXPECT_EQ(serviceRequests(server),
                  (std::vector<std::string>{std::string(drawsPath) + "?" + query,
                                            std::string(drawsPath) + "?" + query + "&kz=2"}));
    }
}

TEST_F(RecommendationTest, CallsHandedOverDuringARecommendationRunAfterIt) {
    // Only the recommendation request carries kz; any other request to the path gets one draw
    // record.
    server.answer(drawsPath, [](const httplib::Request& request) {
        return request.has_param("kz") ? sevenPositions() : std::string("25028*3416973*x");
    });
    std::size_t requestsAtBox = 0;
    QString cellAtBox;
    main.dialogs->onBox = [&](const testing::RecordedBox&) {
        // Only the first box runs the calls below.
        if (requestsAtBox != 0) {
            return;
        }
        // A logout handed over from the account worker lands here, inside the box's event loop.
        main.window->showNoRecommendation();
        main.window->resetGrid();
        main.window->fetchPastDraws("", "1", "");
        requestsAtBox = serviceRequests(server).size();
        cellAtBox = main.cell(1, 1);
    };
    main.pressRecommend();
    // One request at box time shows the handed-over fetch has not run yet, and the cell still
    // holding "1" shows the grid reset is held back as well.
    EXPECT_EQ(requestsAtBox, 1u);
    EXPECT_EQ(cellAtBox, QStringLiteral("1"));
    // Once the recommendation ends, the held calls run: the fetch adds the second request, and the
    // reset and placeholder calls override the grid and selected line it had filled.
    EXPECT_EQ(serviceRequests(server).size(), 2u);
    EXPECT_EQ(main.cell(1, 1), QStringLiteral("未推荐"));
    EXPECT_EQ(main.controls().selectedLine->text(), QStringLiteral("未 推 荐"));
    EXPECT_EQ(main.controls().pastDrawList->count(), 1);
    EXPECT_FALSE(main.lottery().busy());
}

} // namespace
} // namespace velmora
