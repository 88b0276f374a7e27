// The 预测战绩 window: commitments kept from recommendation replies, the record verified
// against them, a service without the record request, and the grid untouched by commitments.
#include "lottery/lottery_window_fixture.h"

#include "net/qt_text.h"
#include "record/commitment.h"
#include "record/record_plot.h"
#include "record/record_window.h"
#include "support/service_process.h"

#include <QAction>
#include <QDateTime>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace velmora {
namespace {

using testing::drawsPath;
using testing::LotteryWindow;
using testing::ScriptedLotteryTest;

constexpr const char* recordPath = "/soft/qelvarin/php/zj.php";

std::string sevenPositions() {
    std::string records;
    for (int n = 1; n <= 7; ++n) {
        const std::string d = std::to_string(n);
        records += d + "*" + std::to_string((n + 1) % 10) + " " + std::to_string((n + 2) % 10) +
                   "*" + std::to_string((n + 3) % 10) + " " + std::to_string((n + 4) % 10) + "*" +
                   std::to_string((n + 5) % 10) + " " + std::to_string((n + 6) % 10) + "*" +
                   std::to_string((n + 7) % 10) + " " + std::to_string((n + 8) % 10) + " " +
                   std::to_string((n + 9) % 10) + "|";
    }
    return records + "1234567&2345678&3456789";
}

Nonce nonceOf(std::uint8_t seed) {
    Nonce nonce{};
    nonce.fill(seed);
    return nonce;
}

std::string commitmentFor(const std::string& period, int library, const std::string& text,
                          const Nonce& nonce) {
    return commitmentRecordText({commitmentDigest(period, library, text, nonce), period});
}

std::string entry(const std::string& period, const std::string& drawTime, const std::string& text,
                  const Nonce& nonce, const std::string& digits) {
    return period + "*" + drawTime + "*" + base64Encode(text) + "*" +
           toHex(nonce.data(), nonce.size()) + "*" + digits;
}

struct RecordWindowTest : ScriptedLotteryTest {
    RecordWindow& record() const { return *main.window->recordWindow(); }
    QTableWidget* table() const {
        return record().findChild<QTableWidget*>(QStringLiteral("战绩表格"));
    }
    QString status() const {
        return record().findChild<QLabel*>(QStringLiteral("战绩状态标签"))->text();
    }
    QString tableText(int row, int column) const { return table()->item(row, column)->text(); }
    void openRecord() const { main.window->menuAction(QStringLiteral("预测战绩"))->trigger(); }
    // Grid cells and the three labels, as the member sees them.
    QStringList shownRecommendation() const {
        QStringList shown;
        for (int row = 1; row <= 7; ++row) {
            for (int column = 1; column <= 5; ++column) {
                shown << main.cell(row, column);
            }
        }
        shown << main.controls().selectedLine->text() << main.controls().combined1->text()
              << main.controls().combined2->text();
        return shown;
    }
};

TEST_F(RecordWindowTest, IsCreatedHiddenWithItsNameAndCaptionAndHidesOnClose) {
    EXPECT_EQ(record().objectName(), QStringLiteral("预测战绩窗口"));
    EXPECT_EQ(record().windowTitle(), QStringLiteral("Velmora七星彩荐号器_预测战绩"));
    EXPECT_FALSE(record().isVisible());
    server.answer(recordPath, "zj*1*0");
    openRecord();
    EXPECT_TRUE(record().isVisible());
    record().close();
    EXPECT_FALSE(record().isVisible());
    EXPECT_NE(main.window->recordWindow(), nullptr);
}

TEST_F(RecordWindowTest, AReplyWithACommitmentFillsTheGridExactlyAsBefore) {
    const std::string text = sevenPositions();
    server.answer(drawsPath, text);
    main.pressRecommend();
    const QStringList before = shownRecommendation();

    for (const std::string& reply : {text + "|" + commitmentFor("20101", 0, text, nonceOf(1)),
                                     commitmentFor("20101", 0, text, nonceOf(1)) + "|" + text}) {
        server.answer(drawsPath, reply);
        main.pressRecommend();
        EXPECT_EQ(shownRecommendation(), before) << reply;
    }
    ASSERT_EQ(main.dialogs->boxes.size(), 3u);
    for (const auto& box : main.dialogs->boxes) {
        EXPECT_EQ(box.title, QStringLiteral("荐号成功"));
    }
    ASSERT_NE(record().commitments(), nullptr);
    EXPECT_EQ(record().commitments()->keptFor(0).count("20101"), 1u);
}

TEST_F(RecordWindowTest, EachEntryIsVerifiedAgainstTheCommitmentKeptBeforeItsDraw) {
    // Library 0: the selector is empty in this window, so the request names library 0.
    const std::string text = sevenPositions();
    for (const char* period : {"20101", "20102", "20103"}) {
        server.answer(drawsPath, text + "|" + commitmentFor(period, 0, text, nonceOf(7)));
        main.pressRecommend();
    }
    const std::string future = "2099-01-02T20:30:00+08:00";
    const std::string past = "2020-10-13T20:30:00+08:00";
    std::string changedText = text;
    changedText[0] = '9';
    server.answer(recordPath, "zj*0*5|" + entry("20104", future, text, nonceOf(7), "0000000") +
                                  "|" + entry("20103", past, text, nonceOf(7), "1234567") + "|" +
                                  entry("20102", future, text, nonceOf(8), "1234567") + "|" +
                                  entry("20101", future, changedText, nonceOf(7), "1234567") + "|" +
                                  entry("20100", future, text, nonceOf(7), "1000000"));
    // The verified row comes from a fresh period whose commitment was kept before its draw.
    server.answer(drawsPath, text + "|" + commitmentFor("20100", 0, text, nonceOf(7)));
    main.pressRecommend();
    const std::size_t boxes = main.dialogs->boxes.size();

    openRecord();

    ASSERT_EQ(table()->rowCount(), 5);
    const QStringList verdicts = {tableText(0, 2), tableText(1, 2), tableText(2, 2),
                                  tableText(3, 2), tableText(4, 2)};
    EXPECT_EQ(verdicts, (QStringList{QStringLiteral("未收到承诺"),
                                     QStringLiteral("开奖后才收到承诺"), QStringLiteral("不一致"),
                                     QStringLiteral("不一致"), QStringLiteral("已核验")}));
    EXPECT_EQ(table()->item(2, 0)->foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(table()->item(3, 4)->foreground().color(), QColor(255, 0, 0));
    EXPECT_NE(table()->item(4, 0)->foreground().color(), QColor(255, 0, 0));
    // 20100: selected 1 2 3 4 5 6 7 against 1 0 0 0 0 0 0.
    EXPECT_EQ(tableText(4, 3), QStringLiteral("1 2 3 4 5 6 7"));
    EXPECT_EQ(tableText(4, 4), QStringLiteral("1 0 0 0 0 0 0"));
    EXPECT_EQ(tableText(4, 6), QStringLiteral("1"));
    EXPECT_TRUE(status().contains(QStringLiteral("已核验 1")));
    EXPECT_TRUE(status().contains(QStringLiteral("不一致 2")));
    EXPECT_FALSE(record().findChild<QLabel*>(QStringLiteral("机会对比标签"))->text().isEmpty());
    EXPECT_EQ(main.dialogs->boxes.size(), boxes); // no box from the window
}

TEST_F(RecordWindowTest, AServiceWithoutTheRecordRequestGetsOnePlainSentence) {
    server.answer(recordPath, "zj*1*0"); // a previous record on screen
    openRecord();
    server.answer(recordPath, testing::ScriptedReply{"<html>Not Found</html>", "text/html", 404});
    record().refreshRecord();
    EXPECT_EQ(status(), QStringLiteral("该服务不提供预测战绩。"));
    EXPECT_EQ(table()->rowCount(), 0);
    EXPECT_TRUE(main.dialogs->boxes.empty());
    ASSERT_EQ(server.requestsTo(recordPath).size(), 2u);
    EXPECT_EQ(server.requestsTo(recordPath).back().target,
              std::string(recordPath) + "?sc=1&n=" + std::to_string(RecordWindow::recordCount));
}

TEST_F(RecordWindowTest, ServiceTextIsShownAsPlainText) {
    server.answer(recordPath, "<b>维护中</b>");
    openRecord();
    EXPECT_EQ(record().findChild<QLabel*>(QStringLiteral("战绩状态标签"))->textFormat(),
              Qt::PlainText);
    EXPECT_EQ(status(), QStringLiteral("暂时取不到预测战绩，请稍后再试。"));
}

// Writes a results file of the official layout.
std::string resultsFile(const std::filesystem::path& folder, const std::string& name,
                        const std::string& lines) {
    const auto path = folder / name;
    std::ofstream(path) << "开奖时间,期号,中奖号码\n" << lines;
    return path.string();
}

TEST(RecordAgainstTheService, TheRevealedPredictionMatchesTheCommitmentServedBeforeIt) {
    const testing::TestFolders files;
    const std::filesystem::path folder = files.program.path().toStdString();
    testing::ServiceProcess service(testing::withImportedDraws(
        resultsFile(folder, "history.csv",
                    "2020-10-11,20099,2 3 8 1 1 5 0\n2020-10-09,20098,1 2 9 2 1 6 0\n"
                    "2020-09-29,20097,5 3 8 4 6 7 1\n2020-09-27,20096,5 2 0 4 5 1 8\n")));
    LotteryWindow main{service.hostPort()};
    main.window->fillLibrarySelector();
    main.controls().librarySelector->setCurrentIndex(0);
    main.pressRecommend();
    ASSERT_EQ(main.dialogs->boxes.size(), 1u);
    ASSERT_EQ(main.dialogs->boxes[0].title, QStringLiteral("荐号成功"));
    RecordWindow& record = *main.window->recordWindow();
    ASSERT_EQ(record.commitments()->keptFor(1).count("20100"), 1u);

    // Not yet drawn: the record reveals nothing.
    main.window->menuAction(QStringLiteral("预测战绩"))->trigger();
    auto* table = record.findChild<QTableWidget*>(QStringLiteral("战绩表格"));
    EXPECT_EQ(table->rowCount(), 0);

    const auto imported = service.run(
        {"import-draws", resultsFile(folder, "draw.csv", "2020-10-13,20100,5 6 0 0 2 1 7\n")});
    ASSERT_EQ(imported.exitStatus, 0) << imported.out;
    record.refreshRecord();

    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("20100"));
    // The digest matches; it was received long after that draw, so it is not counted verified.
    EXPECT_EQ(table->item(0, 2)->text(), QStringLiteral("开奖后才收到承诺"));
    EXPECT_EQ(table->item(0, 3)->text(), main.controls().selectedLine->text());
    EXPECT_EQ(table->item(0, 4)->text(), QStringLiteral("5 6 0 0 2 1 7"));
}

} // namespace
} // namespace velmora
