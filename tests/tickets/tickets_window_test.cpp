// The window 我的彩票 inside the real main window, its past draws from a scripted service.
#include "net/qt_text.h"
#include "support/scripted_dialogs.h"
#include "support/scripted_http_server.h"
#include "support/service_paths.h"
#include "support/test_environment.h"
#include "tickets/tickets_window.h"
#include "ui/main/main_window.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <QScreen>

#include <gtest/gtest.h>

#include <sys/resource.h>

namespace velmora::tickets {
namespace {

using velmora::testing::drawsPath;
using velmora::testing::RecordedBox;
using velmora::testing::ScriptedDialogs;
using velmora::testing::ScriptedHttpServer;
using velmora::testing::TestFolders;

// Each test gets its own scripted server, test folders and a MainWindow built in the constructor.
// Members are destroyed in reverse order of declaration, so the window goes first. It therefore
// never outlives the AppState it was given by reference, nor the server and folders it was set up
// with.
struct TicketsWindowTest : ::testing::Test {
    TicketsWindowTest() { start(); }

    // The raw pointer to the scripted dialogs is taken before ownership moves into MainWindow, so
    // tests can queue answers and read recorded boxes through it. A new AppState is made on every
    // start, so after a restart only what the folders hold carries over.
    void start() {
        auto scripted = std::make_unique<ScriptedDialogs>();
        dialogs = scripted.get();
        state = std::make_unique<AppState>();
        AppEnvironment environment = velmora::testing::testEnvironment(folders, server.hostPort());
        // withoutDataFolder is read only here, so a test must set it before calling restart for it
        // to take effect.
        if (withoutDataFolder) {
            environment.dataFolder.clear();
        }
        window = std::make_unique<MainWindow>(*state, environment, std::move(scripted));
    }
    // The program ends and starts again on the same folders.
    void restart() {
        // The old window must be destroyed before start replaces the state, because that window
        // holds a reference to the old AppState.
        window.reset();
        start();
    }
    // In the draw replies used here, records are split by '|' with the newest first, and each
    // record's fields are split by '*': the period, the drawn digits and a third field.
    void fetchDraws(const std::string& reply) {
        server.answer(drawsPath, reply);
        window->fetchPastDraws("", "1", "");
    }
    TicketsWindow& tickets() const { return *window->ticketsWindow(); }
    const TicketsControls& c() const { return tickets().controls(); }
    // Text is set directly rather than typed, so the fields' typing filters do not run. positions
    // needs at least positionCount entries, and the multiple defaults to 1.
    void enter(const QString& period, const QStringList& positions, int multiple = 1) const {
        c().period->setText(period);
        for (int i = 0; i < positionCount; ++i) {
            c().positions[static_cast<std::size_t>(i)]->setText(positions[i]);
        }
        c().multiple->setValue(multiple);
    }
    QString listCell(int row, int column) const { return c().list->item(row, column)->text(); }
    QAction* menuItem() const { return window->menuAction(QStringLiteral("我的彩票")); }

    ScriptedHttpServer server;
    TestFolders folders;
    std::unique_ptr<AppState> state;
    ScriptedDialogs* dialogs = nullptr;
    bool withoutDataFolder = false;
    std::unique_ptr<MainWindow> window;
};

// One digit per position: a ticket of exactly one bet.
const QStringList single = {"1", "2", "3", "4", "5", "6", "7"};

TEST_F(TicketsWindowTest, OpensFromItsMenuItemAndClosingOnlyHidesIt) {
    EXPECT_FALSE(tickets().isVisible());
    EXPECT_EQ(tickets().objectName(), QStringLiteral("我的彩票窗口"));
    EXPECT_EQ(tickets().windowTitle(), QStringLiteral("Velmora七星彩荐号器_我的彩票"));
    // The data-analysis menu must be the last one in the menu bar and must hold the tickets item.
    const QAction* menu = window->menuBar()->actions().last();
    EXPECT_EQ(menu->text(), QStringLiteral("数据分析"));
    EXPECT_TRUE(menu->menu()->actions().contains(menuItem()));

    menuItem()->trigger();
    EXPECT_TRUE(tickets().isVisible());
    // Closing only hides the window: the same object is still returned afterwards.
    tickets().close();
    EXPECT_FALSE(tickets().isVisible());
    EXPECT_EQ(window->ticketsWindow(), &tickets());
}

TEST_F(TicketsWindowTest, TheFormSuggestsTheNextPeriodAndCountsBetsAsTheMemberTypes) {
    // The newest draw is 25028, so the form suggests 25029.
    fetchDraws("25028*3416973*x|25027*8235601*y");
    EXPECT_EQ(c().period->text(), QStringLiteral("25029"));
    enter(QStringLiteral("25029"), {"", "", "", "", "", "", ""});
    // Typed with key clicks so that the field's input filter runs. The positions then read
    // 1,1,2,3,4,5,6: one bet for 2 yuan.
    QTest::keyClicks(c().positions[0], QStringLiteral("1"));
    for (int i = 1; i < positionCount; ++i) {
        QTest::keyClicks(c().positions[static_cast<std::size_t>(i)], QString::number(i));
    }
    EXPECT_EQ(c().betsAndCost->text(), QStringLiteral("共 1 注 × 1 倍，金额 2 元"));
    // The seventh position becomes 6 0 9, which is three bets. With multiple 3 that is 3 × 3 × 2
    // yuan = 18 yuan.
    QTest::keyClicks(c().positions[6], QStringLiteral(" 0 9"));
    c().multiple->setValue(3);
    EXPECT_EQ(c().betsAndCost->text(), QStringLiteral("共 3 注 × 3 倍，金额 18 元"));
    // Letters are not taken at all.
    QTest::keyClicks(c().positions[2], QStringLiteral("a"));
    EXPECT_EQ(c().positions[2]->text(), QStringLiteral("2"));

    // A member's own period stays when the next fetch suggests another.
    c().period->setText(QStringLiteral("25031"));
    // After this fetch the suggestion would be 25030, yet the 25031 already in the field must
    // survive it.
    fetchDraws("25029*3416973*x|25028*3416973*x");
    EXPECT_EQ(c().period->text(), QStringLiteral("25031"));
}

// One bad entry. name labels failure messages, sentence is the expected hint, and field is the
// objectName of the widget that must be marked invalid and take the focus.
struct Refusal {
    const char* name;
    QString period;
    QStringList positions;
    QString sentence;
    const char* field;
};

TEST_F(TicketsWindowTest, BadInputIsRefusedWithASentenceAtTheFieldAndNothingSaved) {
    fetchDraws("25028*3416973*x");
    const std::vector<Refusal> refusals = {
        {"EmptyPosition",
         "25029",
         {"1", "2", "", "4", "5", "6", "7"},
         QStringLiteral("第3位没有号码，请填写0到9中的一个或几个数字"),
         "第3位编辑框"},
        {"RepeatedDigit",
         "25029",
         {"1", "2", "3", "4", "5", "6", "7 0 7"},
         QStringLiteral("第7位的数字7重复了"),
         "第7位编辑框"},
        {"DrawnPeriod", "25028", single,
         QStringLiteral("这一期已经开奖，新彩票请填写还未开奖的期号"), "期号编辑框"},
        {"ShortPeriod", "2503", single, QStringLiteral("期号应为5位数字，如25029"), "期号编辑框"},
    };
    tickets().show();
    // The entries are tried one after another on the same form. Each must move the hint, the
    // invalid property and the focus to its own field.
    for (const Refusal& refusal : refusals) {
        enter(refusal.period, refusal.positions);
        c().save->click();
        EXPECT_EQ(c().entryHint->text(), refusal.sentence) << refusal.name;
        QWidget* field = tickets().findChild<QWidget*>(QString::fromUtf8(refusal.field));
        ASSERT_NE(field, nullptr) << refusal.name;
        EXPECT_TRUE(field->property("invalid").toBool()) << refusal.name;
        EXPECT_EQ(tickets().focusWidget(), field) << refusal.name;
    }
    // Neither the list nor the store gained a ticket, and a restart reads none back from the
    // folders.
    EXPECT_TRUE(tickets().tickets().empty());
    EXPECT_EQ(c().list->rowCount(), 0);
    restart();
    EXPECT_TRUE(tickets().tickets().empty());
}

TEST_F(TicketsWindowTest, ADrawnMultipleTicketShowsItsPrizesAndTheAccountAnnouncedOnce) {
    fetchDraws("25028*3416973*x");
    enter(QStringLiteral("25029"), {"1 2", "2", "3", "4", "5", "6", "7 8"}, 2); // 4 bets × 2
    // The cost is 4 bets × multiple 2 × 2 yuan = 16. Until its draw is known, the ticket is listed
    // as not drawn and is left out of the checked count.
    c().save->click();
    ASSERT_EQ(tickets().tickets().size(), 1u);
    EXPECT_EQ(listCell(0, prizesColumn), QStringLiteral("未开奖"));
    EXPECT_EQ(c().checkedTickets->text(), QStringLiteral("已开奖彩票 0 张，共 0 注"));

    // The spy is made before the draw arrives, so it counts the announcement caused by this fetch.
    QSignalSpy announced(&tickets(), &TicketsWindow::newWinAnnounced);
    fetchDraws("25029*1234560*x|25028*3416973*x");
    // The seventh position always misses: 1234567 and 1234568 run 1-6 (二等奖), 2234567 and
    // 2234568 run 2-6 (三等奖); each twice for the multiple.
    EXPECT_EQ(listCell(0, drawColumn), QStringLiteral("1 2 3 4 5 6 0"));
    EXPECT_EQ(listCell(0, betsColumn), QStringLiteral("4"));
    EXPECT_EQ(listCell(0, costColumn), QStringLiteral("16"));
    EXPECT_EQ(listCell(0, prizesColumn), QStringLiteral("二等奖4注 三等奖4注"));
    // The fixed money comes from the four 三等奖 bets: 7200 in all, 1800 each. The 二等奖 bets are
    // floating and are only noted beside it.
    EXPECT_EQ(listCell(0, prizeMoneyColumn), QStringLiteral("7200 + 浮动奖金"));
    // 8 bets is 4 bets times the multiple 2. The net is 7200 − 16 = 7184.
    EXPECT_EQ(c().checkedTickets->text(), QStringLiteral("已开奖彩票 1 张，共 8 注"));
    EXPECT_EQ(c().spent->text(), QStringLiteral("投入 16 元"));
    EXPECT_EQ(c().fixedWon->text(), QStringLiteral("固定奖金 7200 元"));
    EXPECT_EQ(c().net->text(), QStringLiteral("净收益 7184 元"));
    // Only the start of the expectation sentence is checked; the full text goes into the failure
    // message.
    EXPECT_TRUE(
        c().chance->text().startsWith(QStringLiteral("同样的投注单凭概率，固定奖金期望为 3.")))
        << c().chance->text().toStdString();
    EXPECT_EQ(c().floating->text(),
              QStringLiteral("另中一等奖或二等奖 4 注，奖金浮动，未计入以上金额"));

    EXPECT_EQ(announced.count(), 1);
    EXPECT_EQ(c().statusLine->text(),
              QStringLiteral("恭喜！新开奖的彩票中奖了：第25029期 二等奖4注 三等奖4注"));
    // A new win changes the menu item's text and gives it an icon. Opening the window clears both.
    EXPECT_EQ(menuItem()->text(), QStringLiteral("我的彩票（有新中奖）"));
    EXPECT_FALSE(menuItem()->icon().isNull());

    menuItem()->trigger();
    EXPECT_EQ(menuItem()->text(), QStringLiteral("我的彩票"));
    EXPECT_TRUE(menuItem()->icon().isNull());

    // The next fetch and the next start bring the same draw: no second announcement.
    c().statusLine->clear();
    fetchDraws("25029*1234560*x|25028*3416973*x");
    EXPECT_EQ(announced.count(), 1);
    EXPECT_TRUE(c().statusLine->text().isEmpty());
    restart();
    // A new spy is needed on the new window, because the old one was destroyed along with its
    // MainWindow.
    QSignalSpy afterRestart(&tickets(), &TicketsWindow::newWinAnnounced);
    // The prizes come back from the folders without any fetch.
    EXPECT_EQ(listCell(0, prizesColumn), QStringLiteral("二等奖4注 三等奖4注"));
    fetchDraws("25029*1234560*x|25028*3416973*x");
    EXPECT_EQ(afterRestart.count(), 0);
    EXPECT_EQ(menuItem()->text(), QStringLiteral("我的彩票"));
}

// A past-draw fetch builds no window: the tickets are checked through the store alone, the menu
// item carries the mark, and the window shows the win once it is opened.
TEST_F(TicketsWindowTest, BeforeItIsOpenedTheStoreAloneIsCheckedAndTheWindowShowsTheWinWhenOpened) {
    fetchDraws("25028*3416973*x");
    enter(QStringLiteral("25029"), single);
    c().save->click();
    ASSERT_EQ(tickets().tickets().size(), 1u);
    // After this restart no TicketsWindow exists. Until the menu item is triggered, the test
    // reaches the window only through the menu item and the lookup below.
    restart();
    // findChild only finds a window that already exists, so this check builds nothing.
    const auto built = [&] { return window->findChild<TicketsWindow*>() != nullptr; };

    fetchDraws("25029*1234560*x|25028*3416973*x");
    EXPECT_FALSE(built());
    EXPECT_EQ(menuItem()->text(), QStringLiteral("我的彩票（有新中奖）"));

    menuItem()->trigger();
    ASSERT_TRUE(built());
    EXPECT_TRUE(tickets().isVisible());
    EXPECT_EQ(c().statusLine->text(),
              QStringLiteral("恭喜！新开奖的彩票中奖了：第25029期 二等奖1注"));
    EXPECT_EQ(listCell(0, prizesColumn), QStringLiteral("二等奖1注"));
    EXPECT_EQ(menuItem()->text(), QStringLiteral("我的彩票"));

    // The store kept the check: the next start announces nothing and still builds no window.
    restart();
    // The store remembers that the win was announced, so this fetch leaves the menu text plain and
    // builds no window.
    fetchDraws("25029*1234560*x|25028*3416973*x");
    EXPECT_FALSE(built());
    EXPECT_EQ(menuItem()->text(), QStringLiteral("我的彩票"));
}

TEST_F(TicketsWindowTest, TheRecommendationOnShowFillsTheForm) {
    tickets().show();
    // Before any recommendation exists, the button only explains what to do.
    c().fromRecommendation->click();
    EXPECT_EQ(c().entryHint->text(),
              QStringLiteral("还没有推荐号码：请先在主窗口点击“推 荐 号 码”。"));

    // This reply feeds the recommendation. The second field of record n holds n%10 and (n+5)%10: 1
    // and 6 for n = 1, and 5 and 0 for n = 5.
    std::string reply;
    for (int n = 1; n <= 7; ++n) {
        reply += std::to_string(n) + "*" + std::to_string(n % 10) + " " +
                 std::to_string((n + 5) % 10) + "*0 9*8 7*1 2 3|";
    }
    server.answer(drawsPath, reply);
    // A disabled button ignores click(), so it is enabled first.
    window->controls().recommendButton->setEnabled(true);
    window->controls().recommendButton->click();

    // Plain filling puts one digit in each position, the first of each pair, giving 1 to 7.
    c().fromRecommendation->click();
    QStringList filled;
    for (const QLineEdit* position : c().positions) {
        filled << position->text();
    }
    EXPECT_EQ(filled, single);
    // With both digits kept, each of the seven positions has two digits: 2^7 = 128 bets and 256
    // yuan. Digits are listed in ascending order, so 5 and 0 read 0 5.
    c().levelOneAsMultiple->setChecked(true);
    c().fromRecommendation->click();
    EXPECT_EQ(c().positions[0]->text(), QStringLiteral("1 6"));
    EXPECT_EQ(c().positions[4]->text(), QStringLiteral("0 5"));
    EXPECT_EQ(c().betsAndCost->text(), QStringLiteral("共 128 注 × 1 倍，金额 256 元"));
}

TEST_F(TicketsWindowTest, DeletingAsksFirst) {
    enter(QStringLiteral("25029"), single);
    c().save->click();
    c().list->selectRow(0);
    // The first confirmation is answered no: exactly one question box appears, and the ticket
    // stays.
    dialogs->answers = {false};
    c().remove->click();
    ASSERT_EQ(dialogs->boxes.size(), 1u);
    EXPECT_EQ(dialogs->boxes[0].icon, DialogIcon::question);
    EXPECT_EQ(dialogs->boxes[0].title, QStringLiteral("删除彩票"));
    EXPECT_EQ(tickets().tickets().size(), 1u);

    // Answered yes: the ticket leaves both the list and the store, as the restart confirms.
    dialogs->answers = {true};
    c().remove->click();
    EXPECT_TRUE(tickets().tickets().empty());
    EXPECT_EQ(c().list->rowCount(), 0);
    restart();
    EXPECT_TRUE(tickets().tickets().empty());
}

// With no data folder the tickets are kept for this run only, and the member is told so; nothing
// is written to the folder the program was started from.
TEST_F(TicketsWindowTest, WithoutADataFolderTicketsLastUntilTheProgramEnds) {
    QTemporaryDir startedIn;
    const QString previous = QDir::currentPath();
    // The working folder is moved to an empty temporary folder so that any file written there
    // would be caught.
    ASSERT_TRUE(QDir::setCurrent(startedIn.path()));
    withoutDataFolder = true;
    restart();
    EXPECT_EQ(c().statusLine->text(),
              QStringLiteral("找不到保存数据的文件夹，彩票记录只保留到程序退出。"));
    enter(QStringLiteral("25029"), single);
    c().save->click();
    EXPECT_EQ(c().list->rowCount(), 1);
    restart();
    EXPECT_TRUE(tickets().tickets().empty());
    // The window is destroyed before the working folder is restored. Anything it writes while
    // closing would therefore still land in the temporary folder.
    window.reset();
    QDir::setCurrent(previous);
    EXPECT_TRUE(QDir(startedIn.path()).isEmpty());
}

TEST_F(TicketsWindowTest, ExportAndImportGoThroughTheChosenFiles) {
    fetchDraws("25028*3416973*x|25027*8235601*y");
    // Two bets (0 or 1 first) × multiple 5 × 2 yuan = 20. This appears in the exported row after
    // the 5 and the 2.
    enter(QStringLiteral("25029"), {"0 1", "2", "3", "4", "5", "6", "7"}, 5);
    c().save->click();
    const QString exported = QDir(folders.documents.path()).filePath(QStringLiteral("出.csv"));
    dialogs->saveFileAnswers = {exported};
    c().exportCsv->click();
    QFile written(exported);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray csv = written.readAll();
    // The file starts with the UTF-8 byte order mark, and its rows end with CR LF.
    EXPECT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(csv.contains("\r\n25029,0 1,2,3,4,5,6,7,5,2,20,")) << csv.toStdString();

    const QString imported = QDir(folders.documents.path()).filePath(QStringLiteral("入.csv"));
    QFile file(imported);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file's second row is the exported ticket. The third row repeats 1 in the second
    // position. The fourth is period 25027, one of the fetched draws.
    file.write(csv + "25030,1,1 1,3,4,5,6,7,1\r\n25027,3,4,1,6,9,7,3,1\r\n");
    file.close();
    dialogs->openFileAnswers = {imported};
    c().importCsv->click();
    ASSERT_EQ(dialogs->boxes.size(), 1u);
    // The exported ticket is the one already stored: skipped, not added a second time.
    EXPECT_EQ(dialogs->boxes[0].text,
              QStringLiteral("已导入 1 张，跳过重复 1 张。\n以下 1 行没有导入：\n"
                             "第3行：第2位的数字1重复了"));
    ASSERT_EQ(dialogs->saveFileQuestions.size(), 1u);
    EXPECT_EQ(dialogs->saveFileQuestions[0].title, QStringLiteral("导出彩票"));
    EXPECT_EQ(dialogs->saveFileQuestions[0].suggestedPath,
              QDir(folders.documents.path()).filePath(QStringLiteral("我的彩票.csv")));
    ASSERT_EQ(dialogs->openFileQuestions.size(), 1u);
    EXPECT_EQ(dialogs->openFileQuestions[0].title, QStringLiteral("导入彩票"));
    ASSERT_EQ(tickets().tickets().size(), 2u);
    // An imported ticket of a listed draw is checked at once.
    const StoredTicket& old = tickets().tickets().back();
    EXPECT_EQ(old.ticket.period, "25027");
    EXPECT_TRUE(old.checked());

    // A cancelled choice does nothing.
    c().importCsv->click();
    EXPECT_EQ(dialogs->boxes.size(), 1u);
    EXPECT_EQ(tickets().tickets().size(), 2u);
}

TEST_F(TicketsWindowTest, ImportingTheProgramsOwnExportAddsNoTicketAgain) {
    // The same ticket bought twice is two tickets.
    for (int n = 0; n < 2; ++n) {
        enter(QStringLiteral("25029"), single);
        c().save->click();
    }
    const QString exported = QDir(folders.documents.path()).filePath(QStringLiteral("出.csv"));
    dialogs->saveFileAnswers = {exported};
    c().exportCsv->click();
    restart(); // ids come from the file, not from what this run remembers
    // The draw of 25029 checks both tickets, so the money spent counts them.
    fetchDraws("25029*7654321*x");
    // The same file is imported twice, and both times the two stored tickets are recognised.
    dialogs->openFileAnswers = {exported, exported};
    c().importCsv->click();
    c().importCsv->click();
    ASSERT_EQ(dialogs->boxes.size(), 2u);
    EXPECT_EQ(dialogs->boxes[0].text, QStringLiteral("已导入 0 张，跳过重复 2 张。"));
    EXPECT_EQ(dialogs->boxes[1].text, QStringLiteral("已导入 0 张，跳过重复 2 张。"));
    EXPECT_EQ(tickets().tickets().size(), 2u);
    // Two tickets of one bet at 2 yuan each make 4 yuan, so no duplicate was added.
    EXPECT_EQ(c().spent->text(), QStringLiteral("投入 4 元"));
}

TEST_F(TicketsWindowTest, AFileOfNothingButLineEndsIsReadInBoundedMemory) {
    const QString path = QDir(folders.documents.path()).filePath(QStringLiteral("空.csv"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const QByteArray lineEnds(1024 * 1024, '\n');
        for (int n = 0; n < 16; ++n) {
            file.write(lineEnds); // 16,777,216 line ends: exactly the 16 MB allowed
        }
    }
    // ru_maxrss is the process's peak, so the difference shows how far this import raised that
    // peak.
    rusage before{};
    ::getrusage(RUSAGE_SELF, &before);
    dialogs->openFileAnswers = {path};
    c().importCsv->click();
    rusage after{};
    ::getrusage(RUSAGE_SELF, &after);
    ASSERT_EQ(dialogs->boxes.size(), 1u);
    // Lines that are only line ends yield no ticket and no error row.
    EXPECT_EQ(dialogs->boxes[0].text, QStringLiteral("已导入 0 张，跳过重复 0 张。"));
    // Holding a record per line took gigabytes; the peak now grows by a piece of the file.
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 256L * 1024); // kilobytes
}

TEST_F(TicketsWindowTest, AnnouncingManyWinsNeverWidensTheWindow) {
    QString csv = QStringLiteral("期号,第1位,第2位,第3位,第4位,第5位,第6位,第7位,倍数\n");
    for (int n = 0; n < 24; ++n) { // each win named in the news: far wider than the screen
        // Each row is its own ticket, and the draw 1234560 makes every one of them a winner.
        csv += QStringLiteral("25029,1,2,3,4,5,6,0,1\n");
    }
    const QString path = QDir(folders.documents.path()).filePath(QStringLiteral("票.csv"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(csv.toUtf8());
    }
    menuItem()->trigger();
    // Waiting until the window is exposed gives it its real size before that size is recorded.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tickets(), 10'000));
    dialogs->openFileAnswers = {path};
    c().importCsv->click();
    const QSize sizeBefore = tickets().size();
    fetchDraws("25029*1234560*x");
    // Lets any resize or relayout triggered by the new status text run before the size is
    // compared.
    QCoreApplication::processEvents();

    EXPECT_TRUE(c().statusLine->text().startsWith(QStringLiteral("恭喜！")));
    // The status text alone is wider than the screen, so a window that grew to fit it would have
    // changed size.
    EXPECT_GT(c().statusLine->fontMetrics().horizontalAdvance(c().statusLine->text()),
              tickets().screen()->availableGeometry().width());
    EXPECT_EQ(tickets().size(), sizeBefore);
    EXPECT_TRUE(c().importCsv->isVisible());
}

} // namespace
} // namespace velmora::tickets

namespace velmora::tickets {
namespace {

// The current game's tickets beside the original's: each game shows its own, reads its own
// numbers and pays by its own table.
TEST_F(TicketsWindowTest, TheCurrentGameShowsEntersAndChecksItsOwnTickets) {
    fetchDraws("25028*3416973*x");
    enter(QStringLiteral("25029"), single);
    c().save->click();
    ASSERT_EQ(c().list->rowCount(), 1);

    // Switching the game limits the list to that game's tickets, so the original ticket disappears
    // from view.
    tickets().setGame(protocol::Game::current);
    EXPECT_EQ(c().list->rowCount(), 0);
    // Run together "15" is 1 and 5; separated, 15 is past the last number.
    enter(QStringLiteral("25029"), {"1", "2", "3", "4", "5", "6", "15,"});
    c().save->click();
    EXPECT_EQ(c().entryHint->text(),
              QStringLiteral("第7位的号码只能是0到14，两位数的号码之间用逗号分开，如1,10,14"));
    enter(QStringLiteral("25029"), {"1", "2", "3", "4", "5", "6", ""});
    // 3,12 are two numbers in the seventh position: 2 bets for 4 yuan.
    QTest::keyClicks(c().positions[6], QStringLiteral("3,12"));
    EXPECT_EQ(c().betsAndCost->text(), QStringLiteral("共 2 注 × 1 倍，金额 4 元"));
    c().save->click();
    ASSERT_EQ(tickets().tickets().size(), 2u);
    EXPECT_EQ(tickets().tickets().back().ticket.game, protocol::Game::current);
    ASSERT_EQ(c().list->rowCount(), 1);
    // Positions are joined with " | " because one position can hold a two-digit number.
    EXPECT_EQ(listCell(0, numbersColumn), QStringLiteral("1 | 2 | 3 | 4 | 5 | 6 | 3,12"));

    // The current game's draws, as the main window lists them for it.
    state->drawPeriods = {"25029"};
    state->drawDigits = {"12345612"};
    tickets().checkListedDraws();
    EXPECT_EQ(listCell(0, drawColumn), QStringLiteral("1 2 3 4 5 6 12"));
    // The bet ending in 12 matches all seven numbers, and the bet ending in 3 matches the first
    // six.
    EXPECT_EQ(listCell(0, prizesColumn), QStringLiteral("一等奖1注 二等奖1注"));
    EXPECT_TRUE(c().chance->text().contains(QStringLiteral("每注2元期望 0.53577 元")))
        << c().chance->text().toStdString();

    // Back in the original game its ticket was not checked against the current game's draw.
    tickets().setGame(protocol::Game::original);
    ASSERT_EQ(c().list->rowCount(), 1);
    EXPECT_EQ(listCell(0, prizesColumn), QStringLiteral("未开奖"));
    EXPECT_EQ(listCell(0, numbersColumn), QStringLiteral("1 | 2 | 3 | 4 | 5 | 6 | 7"));
}

} // namespace
} // namespace velmora::tickets
