// The 预测战绩 window: commitments kept from recommendation replies, the record verified
// against them, a service without the record request, and the grid untouched by commitments.
#include "lottery/lottery_window_fixture.h"

#include "net/qt_text.h"
#include "protocol/commitment.h"
#include "protocol/recommendation_text.h"
#include "protocol/v2_messages.h"
#include "record/record_plot.h"
#include "record/record_window.h"
#include "support/service_process.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QDateTime>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace velmora {
namespace {

using testing::drawsPath;
using testing::LotteryWindow;
using testing::ScriptedLotteryTest;

// Path of the record request that the scripted server answers; a refresh asks for it with the
// query "?sc=1&n=" followed by RecordWindow::recordCount.
constexpr const char* recordPath = "/soft/qelvarin/php/zj.php";

// Builds a recommendation reply of seven '|'-terminated records and then three '&'-joined lines.
// For n = 1 the record is "1*2 3*4 5*6 7*8 9 0|", and for n = 7 the digits wrap modulo 10 to give
// "7*8 9*0 1*2 3*4 5 6|". No '|' follows the last line, so callers add one before any commitment.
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

// Every byte of the nonce is the seed, so equal seeds give equal nonces and different seeds give
// different ones. The cheating test depends on this when it reveals with nonceOf(7) to match a
// kept digest.
Nonce nonceOf(std::uint8_t seed) {
    Nonce nonce{};
    nonce.fill(seed);
    return nonce;
}

// Digest over period, library, text and nonce, wrapped as a commitment record for that period. The
// tests put it after a '|', either before or after the reply text.
std::string commitmentFor(const std::string& period, int library, const std::string& text,
                          const Nonce& nonce) {
    return commitmentRecordText({commitmentDigest(period, library, text, nonce), period});
}

// One '*'-separated record entry: the period, the draw time, the revealed text in base64, the
// nonce in hex and the drawn digits. The window checks each entry against the digest it kept for
// that period.
std::string entry(const std::string& period, const std::string& drawTime, const std::string& text,
                  const Nonce& nonce, const std::string& digits) {
    return period + "*" + drawTime + "*" + base64Encode(text) + "*" +
           toHex(nonce.data(), nonce.size()) + "*" + digits;
}

struct RecordWindowTest : ScriptedLotteryTest {
    // Dereferences without a check. The first test shows the window already exists before the menu
    // action is ever triggered.
    RecordWindow& record() const { return *main.window->recordWindow(); }
    QTableWidget* table() const {
        return record().findChild<QTableWidget*>(QStringLiteral("战绩表格"));
    }
    QString status() const {
        return record().findChild<QLabel*>(QStringLiteral("战绩状态标签"))->text();
    }
    // Assumes the cell has an item, so the caller must first assert the row count.
    QString tableText(int row, int column) const { return table()->item(row, column)->text(); }
    void openRecord() const { main.window->menuAction(QStringLiteral("预测战绩"))->trigger(); }
    // Grid cells and the three labels, as the member sees them.
    QStringList shownRecommendation() const {
        // Rows 1 to 7 and columns 1 to 5 give 35 cells, followed by the three label texts, so the
        // list holds 38 strings.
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
    // Opening the window fetches the record, so the answer must be scripted before the trigger.
    // "zj*1*0" is a header for library 1 with no entries, the same layout as "zj*1*6|" followed by
    // six entries later on.
    server.answer(recordPath, "zj*1*0");
    openRecord();
    EXPECT_TRUE(record().isVisible());
    record().close();
    EXPECT_FALSE(record().isVisible());
    // Closing only hides the window; the main window still holds the same object.
    EXPECT_NE(main.window->recordWindow(), nullptr);
}

TEST_F(RecordWindowTest, AReplyWithACommitmentFillsTheGridExactlyAsBefore) {
    const std::string text = sevenPositions();
    server.answer(drawsPath, text);
    main.pressRecommend();
    // The first press uses the plain reply, and its grid is the baseline for both commitment
    // placements.
    const QStringList before = shownRecommendation();

    for (const std::string& reply : {text + "|" + commitmentFor("20101", 0, text, nonceOf(1)),
                                     commitmentFor("20101", 0, text, nonceOf(1)) + "|" + text}) {
        server.answer(drawsPath, reply);
        main.pressRecommend();
        EXPECT_EQ(shownRecommendation(), before) << reply;
    }
    // One success box for the baseline press plus one for each of the two replies.
    ASSERT_EQ(main.dialogs->boxes.size(), 3u);
    for (const auto& box : main.dialogs->boxes) {
        EXPECT_EQ(box.title, QStringLiteral("荐号成功"));
    }
    ASSERT_NE(record().commitments(), nullptr);
    // No library was chosen here, so the commitment is kept under library 0. keptFor maps each
    // period to its kept commitments.
    EXPECT_EQ(record().commitments()->keptFor(0).count("20101"), 1u);
}

// 2020-10-13 20:30 Beijing time, and an hour before it.
constexpr std::int64_t drawnAt = 1602592200;
// drawnAt - 3600 = 1602588600, which is earlier than the draw instant written in past.
constexpr std::int64_t hourBefore = drawnAt - 3600;
// The same instant as drawnAt, written with the +08:00 offset as record entries carry it.
const std::string past = "2020-10-13T20:30:00+08:00";

TEST_F(RecordWindowTest, ACheatingServiceCannotMakeAPredictionReadVerified) {
    main.window->fillLibrarySelector(); // library 1
    const std::string text = sevenPositions();
    std::string otherText = text;
    // Changes the first record's leading '1' to '9', which gives a second text that still parses,
    // with its own digest.
    otherText[0] = '9';
    // Ten commitments for one period in one reply: no commitment at all.
    std::string tenCommitments = text;
    for (std::uint8_t n = 0; n < 10; ++n) {
        tenCommitments += "|" + commitmentFor("20101", 1, text, nonceOf(n));
    }
    server.answer(drawsPath, tenCommitments);
    main.pressRecommend();
    // The service changes its word for 20103 after the member was shown the first text.
    server.answer(drawsPath, text + "|" + commitmentFor("20103", 1, text, nonceOf(7)));
    main.pressRecommend();
    server.answer(drawsPath, otherText + "|" + commitmentFor("20103", 1, otherText, nonceOf(7)));
    main.pressRecommend();
    CommitmentStore& store = *record().commitments();
    // Both commitments for 20103 are kept in arrival order, each with the text the member was
    // shown.
    ASSERT_EQ(store.keptFor(1).at("20103").size(), 2u);
    EXPECT_EQ(store.keptFor(1).at("20103")[0].shownText, text);
    EXPECT_EQ(store.keptFor(1).count("20101"), 0u);
    // Received an hour before the draw: an honest one, one whose digest belongs to a text the
    // member was not shown, one kept before shown texts were kept, one never revealed.
    const auto digest = [&](const char* period, const std::string& committed) {
        return commitmentDigest(period, 1, committed, nonceOf(7));
    };
    // Each keep call records its commitment as received an hour before the draw. 20099 uses the
    // overload without a shown text, and 20100 gets no record entry at all.
    ASSERT_TRUE(store.keep("20104", 1, digest("20104", text), hourBefore, text));
    ASSERT_TRUE(store.keep("20102", 1, digest("20102", otherText), hourBefore, text));
    ASSERT_TRUE(store.keep("20099", 1, digest("20099", text), hourBefore));
    ASSERT_TRUE(store.keep("20100", 1, digest("20100", text), hourBefore, text));
    // The header says six entries and six follow: 20105 with a future draw time, then 20104 down
    // to 20101, then 20099. 20101 reveals nonce 0, whose commitment was among the ten that were
    // discarded.
    server.answer(recordPath,
                  "zj*1*6|" + entry("20105", "2099-01-02T20:30:00+08:00", text, nonceOf(7),
                                    "0000000") +
                      "|" + entry("20104", past, text, nonceOf(7), "1000000") + "|" +
                      entry("20103", past, otherText, nonceOf(7), "1234567") + "|" +
                      entry("20102", past, otherText, nonceOf(7), "1234567") + "|" +
                      entry("20101", past, text, nonceOf(0), "1234567") + "|" +
                      entry("20099", past, text, nonceOf(7), "1234567"));
    const std::size_t boxes = main.dialogs->boxes.size();

    openRecord();

    // Seven rows: the six record entries plus 20100, which is kept but not revealed. Rows run from
    // the newest period to the oldest.
    ASSERT_EQ(table()->rowCount(), 7);
    QStringList periods;
    QStringList verdicts;
    for (int row = 0; row < 7; ++row) {
        periods << tableText(row, 0);
        verdicts << tableText(row, 2);
    }
    EXPECT_EQ(periods, (QStringList{"20105", "20104", "20103", "20102", "20101", "20100",
                                    "20099"}));
    EXPECT_EQ(verdicts, (QStringList{QStringLiteral("不一致"), QStringLiteral("已核验"),
                                     QStringLiteral("承诺被更换"), QStringLiteral("不一致"),
                                     QStringLiteral("未收到承诺"), QStringLiteral("已开奖未公开"),
                                     QStringLiteral("旧承诺无原文")}));
    // Row 2 is 20103 (commitment replaced) and row 5 is 20100 (drawn but not revealed); both are
    // shown in red.
    EXPECT_EQ(table()->item(2, 0)->foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(table()->item(5, 0)->foreground().color(), QColor(255, 0, 0));
    // 20104: selected 1 2 3 4 5 6 7 against 1 0 0 0 0 0 0, digits only the record gives.
    EXPECT_EQ(tableText(1, 3), QStringLiteral("1 2 3 4 5 6 7"));
    // The trailing '*' marks digits taken from the record rather than from a draw list the client
    // saw.
    EXPECT_EQ(tableText(1, 4), QStringLiteral("1 0 0 0 0 0 0 *"));
    // 1 2 3 4 5 6 7 against 1 0 0 0 0 0 0 matches only the first position, which gives one hit.
    EXPECT_EQ(tableText(1, 6), QStringLiteral("1"));
    EXPECT_TRUE(status().contains(QStringLiteral("已核验 1，"))) << status().toStdString();
    EXPECT_TRUE(status().contains(QStringLiteral("承诺被更换 1")));
    EXPECT_TRUE(status().contains(QStringLiteral("已开奖未公开 1 期")));
    EXPECT_TRUE(status().contains(QStringLiteral("承诺无效 10")));
    // Only 20104 (one hit) and 20100 (a miss) are compared with chance: 14 tries at 1/10.
    const QString numbers =
        record().findChild<QLabel*>(QStringLiteral("机会对比标签"))->text();
    // 2 periods × 7 positions = 14 tries at 1/10, or 1.4 hits expected by chance, against the one
    // hit found.
    EXPECT_TRUE(numbers.startsWith(QStringLiteral("精选号：2 期命中 1 位"))) << numbers.toStdString();
    EXPECT_TRUE(numbers.contains(QStringLiteral("95% 范围 0 到 4 位")));
    EXPECT_TRUE(record()
                    .findChild<QLabel*>(QStringLiteral("核验说明标签"))
                    ->text()
                    .startsWith(QStringLiteral("已核验：这台电脑在开奖前收到")));
    // Problems are reported in the window's own labels and table, not in a dialog box.
    EXPECT_EQ(main.dialogs->boxes.size(), boxes); // no box from the window
}

TEST_F(RecordWindowTest, ARecordNamingAnotherLibraryIsRefusedInOneSentence) {
    // The selector's current library becomes 1, while the kept commitment and the reply both name
    // library 2.
    main.window->fillLibrarySelector();
    const std::string text = sevenPositions();
    ASSERT_TRUE(record().commitments()->keep(
        "20100", 2, commitmentDigest("20100", 2, text, nonceOf(7)), hourBefore, text));
    server.answer(recordPath, "zj*2*1|" + entry("20100", past, text, nonceOf(7), "1234567"));
    openRecord();
    EXPECT_EQ(table()->rowCount(), 0);
    EXPECT_EQ(status(),
              QStringLiteral("服务发来的是另一个号库的战绩，与所选号库不一致，未予采用。"));
}

TEST_F(RecordWindowTest, AReplyIsKeptWithTheBytesTheMemberWasShown) {
    main.window->fillLibrarySelector();
    // UTF-8 with a note the grid passes by; the bytes before the commitment record, as received.
    const std::string text = sevenPositions() + "|荐号说明";
    server.answer(drawsPath, text + "|" + commitmentFor("20101", 1, text, nonceOf(1)));
    main.pressRecommend();
    const auto kept = record().commitments()->keptFor(1);
    ASSERT_EQ(kept.count("20101"), 1u);
    EXPECT_EQ(kept.at("20101")[0].shownText, text);
}

TEST_F(RecordWindowTest, ClicksOnTheGreyedRefreshDuringAFetchAreDropped) {
    server.answer(recordPath, "zj*1*0");
    openRecord();
    // The clicks below are real mouse events, so the window must be exposed before they can reach
    // the button.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&record(), 10'000));
    auto* refresh = record().findChild<QPushButton*>(QStringLiteral("刷新战绩按钮"));
    // The button centre in record-window coordinates, which mouseClick on the window handle
    // expects.
    const QPoint onRefresh = refresh->mapTo(&record(), refresh->rect().center());
    // Holds the next reply, so the refresh stays in flight while the clicks are sent.
    server.hold(recordPath);
    bool clicked = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The first request came from opening the window; waiting for the second means the
        // refresh's request is in flight.
        if (server.requestsTo(recordPath).size() < 2) {
            return;
        }
        poll.stop();
        // Records whether the button was disabled while the fetch was held, before the three
        // clicks.
        clicked = !refresh->isEnabled();
        for (int n = 0; n < 3; ++n) {
            QTest::mouseClick(record().windowHandle(), Qt::LeftButton, {}, onRefresh);
        }
        server.release();
    });
    poll.start(5);
    // The expectations rely on the poll having fired by the time refreshRecord and one
    // processEvents have returned.
    record().refreshRecord();
    QCoreApplication::processEvents();

    EXPECT_TRUE(clicked);
    EXPECT_TRUE(refresh->isEnabled());
    // Only the opening fetch and the refresh reached the server, so all three clicks were dropped.
    EXPECT_EQ(server.requestsTo(recordPath).size(), 2u);
}

TEST_F(RecordWindowTest, AServiceWithoutTheRecordRequestGetsOnePlainSentence) {
    // A record is on screen first, so the test can check that the 404 reply also empties the
    // table.
    server.answer(recordPath, "zj*1*0"); // a previous record on screen
    openRecord();
    server.answer(recordPath, testing::ScriptedReply{"<html>Not Found</html>", "text/html", 404});
    record().refreshRecord();
    EXPECT_EQ(status(), QStringLiteral("该服务不提供预测战绩。"));
    // The earlier rows are cleared, not left on screen beside the sentence.
    EXPECT_EQ(table()->rowCount(), 0);
    EXPECT_TRUE(main.dialogs->boxes.empty());
    ASSERT_EQ(server.requestsTo(recordPath).size(), 2u);
    EXPECT_EQ(server.requestsTo(recordPath).back().target,
              std::string(recordPath) + "?sc=1&n=" + std::to_string(RecordWindow::recordCount));
}

TEST_F(RecordWindowTest, ServiceTextIsShownAsPlainText) {
    // Markup arrives as the record reply, which is not a "zj" record.
    server.answer(recordPath, "<b>维护中</b>");
    openRecord();
    // In plain-text format the label shows service text literally and never renders it as rich
    // text.
    EXPECT_EQ(record().findChild<QLabel*>(QStringLiteral("战绩状态标签"))->textFormat(),
              Qt::PlainText);
    EXPECT_EQ(status(), QStringLiteral("暂时取不到预测战绩，请稍后再试。"));
}

// Writes a results file of the official layout.
std::string resultsFile(const std::filesystem::path& folder, const std::string& name,
                        const std::string& lines) {
    // The temporary stream writes the header and the lines, then closes at the end of the
    // statement, so the file is complete when its path is returned.
    const auto path = folder / name;
    std::ofstream(path) << "开奖时间,期号,中奖号码\n" << lines;
    return path.string();
}

// The current game's record through version 2: its two-digit last numbers shown whole; checked
// against no commitment, since none was kept for the current game.
TEST_F(RecordWindowTest, TheCurrentGamesRecordComesThroughVersionTwo) {
    const std::string path = "/v2/games/current/record";
    // Switching to the current game before anything is scripted makes showRecord report the
    // missing service in one sentence instead of a dialog.
    record().setGame(protocol::Game::current);
    record().showRecord(1);
    EXPECT_EQ(status(), QStringLiteral("该服务不提供现行七星彩的预测战绩。"));
    EXPECT_TRUE(main.dialogs->boxes.empty());

    protocol::Advice advice;
    for (std::size_t p = 0; p < 7; ++p) {
        // Position 6 is given the two-digit number 12, which must appear whole as "12" and not be
        // split into digits.
        advice.positions[p].selected = p == 6 ? 12 : static_cast<int>(p);
        for (auto& level : advice.positions[p].levels) {
            level = {7, 8};
        }
    }
    advice.combined.push_back({0, 1, 2, 3, 4, 5, 12});
    protocol::RecordReply reply;
    reply.game = protocol::Game::current;
    reply.library = 1;
    reply.entries.push_back({"25029", "2025-03-11T20:30:00+08:00",
                             protocol::canonicalRecommendationText(protocol::Game::current, advice),
                             std::string(32, 'c'), {0, 1, 2, 9, 9, 9, 12}});
    server.answer(path, testing::ScriptedReply{protocol::writeRecordReply(reply),
                                               std::string(protocol::jsonContentType)});
    record().refreshRecord();
    ASSERT_EQ(table()->rowCount(), 1);
    EXPECT_EQ(tableText(0, 0), QStringLiteral("25029"));
    EXPECT_EQ(tableText(0, 2), QStringLiteral("未收到承诺"));
    EXPECT_EQ(tableText(0, 3), QStringLiteral("0 1 2 3 4 5 12"));
    EXPECT_EQ(tableText(0, 4), QStringLiteral("0 1 2 9 9 9 12 *"));
    EXPECT_EQ(tableText(0, 5), QStringLiteral("●●●○○○●"));
    const auto asked = server.requestsTo(path);
    ASSERT_FALSE(asked.empty());
    // The current game asks for library 1 and 200 entries through version 2, and never asks the
    // older record path.
    EXPECT_EQ(asked.back().target, path + "?library=1&count=200");
    EXPECT_TRUE(server.requestsTo(recordPath).empty());
}

TEST(RecordAgainstTheService, TheRevealedPredictionMatchesTheCommitmentServedBeforeIt) {
    const testing::TestFolders files;
    const std::filesystem::path folder = files.program.path().toStdString();
    // The imported history ends at 20099, so the service's recommendation is for 20100.
    testing::ServiceProcess service(testing::withImportedDraws(
        resultsFile(folder, "history.csv",
                    "2020-10-11,20099,2 3 8 1 1 5 0\n2020-10-09,20098,1 2 9 2 1 6 0\n"
                    "2020-09-29,20097,5 3 8 4 6 7 1\n2020-09-27,20096,5 2 0 4 5 1 8\n")));
    LotteryWindow main{service.hostPort()};
    main.window->fillLibrarySelector();
    // Index 0 of the selector is library 1, the library under which the commitment is then
    // expected to be kept.
    main.controls().librarySelector->setCurrentIndex(0);
    main.pressRecommend();
    ASSERT_EQ(main.dialogs->boxes.size(), 1u);
    ASSERT_EQ(main.dialogs->boxes[0].title, QStringLiteral("荐号成功"));
    RecordWindow& record = *main.window->recordWindow();
    ASSERT_EQ(record.commitments()->keptFor(1).count("20100"), 1u);

    // Not yet drawn: the record reveals nothing.
    main.window->menuAction(QStringLiteral("预测战绩"))->trigger();
    auto* table = record.findChild<QTableWidget*>(QStringLiteral("战绩表格"));
    // 20100 has not been drawn yet, so the record has nothing to reveal and the table stays empty.
    EXPECT_EQ(table->rowCount(), 0);

    // Importing the 20100 draw into the running service is what lets the next refresh reveal that
    // period.
    const auto imported = service.run(
        {"import-draws", resultsFile(folder, "draw.csv", "2020-10-13,20100,5 6 0 0 2 1 7\n")});
    ASSERT_EQ(imported.exitStatus, 0) << imported.out;
    record.refreshRecord();

    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("20100"));
    // The digest matches; it was received long after that draw, so it is not counted verified.
    EXPECT_EQ(table->item(0, 2)->text(), QStringLiteral("开奖后才收到承诺"));
    EXPECT_EQ(table->item(0, 3)->text(), main.controls().selectedLine->text());
    // The client never saw 20100 in a past-draw list: the record's digits, marked.
    EXPECT_EQ(table->item(0, 4)->text(), QStringLiteral("5 6 0 0 2 1 7 *"));
}

} // namespace
} // namespace velmora
