// The stages of a screenshot run, in order. A new picture is a new row: a name (usable with
// --until) and a step that returns true once its part is done.
#include "screenshot_run.h"

#include "app/app_state.h"
#include "record/record_window.h"
#include "tickets/tickets_window.h"
#include "trend/trend_window.h"
#include "ui/common/html_view.h"
#include "ui/main/main_window.h"
#include "wallet/wallet_window.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QWindow>

namespace velmora {

namespace {

// The reference service's demo member, whose wallet holds rebates.
const QString demoAccount = QStringLiteral("demo");
const QString demoPassword = QStringLiteral("12345");

const MainWindowControls& controlsOf(ScreenshotRun& run) {
    return run.window().controls();
}

bool windowShown(ScreenshotRun& run) {
    const QWindow* handle = run.window().windowHandle();
    if (handle == nullptr || !handle->isExposed()) {
        return false;
    }
    run.window().activateWindow();
    return true;
}

// The window as it opens, the intro showing.
bool introPicture(ScreenshotRun& run) {
    return run.settled() && run.save(run.window(), QStringLiteral("-intro"));
}

// Presses the overlay's click area until the overlay (intro or guide) is gone; the question
// at its end is answered No by the recording boxes.
bool overlayClosed(ScreenshotRun& run) {
    const MainWindowControls& c = controlsOf(run);
    if (!c.overlayPicture->isVisible()) {
        return true;
    }
    ScreenshotRun::press(c.overlayClickArea);
    return false;
}

bool pastDrawsIn(ScreenshotRun& run) {
    return controlsOf(run).recommendButton->isEnabled();
}

bool recommended(ScreenshotRun& run) {
    controlsOf(run).recommendButton->click(); // returns once the grid is filled
    return true;
}

// The main window once the last-result page is in.
bool mainWindowPicture(ScreenshotRun& run) {
    const MainWindowControls& c = controlsOf(run);
    if (c.lastResultView->isLoading() || !c.recommendButton->isEnabled() || !run.settled()) {
        return false;
    }
    return run.save(run.window());
}

bool loginSent(ScreenshotRun& run) {
    MainWindow& window = run.window();
    if (!run.trigger(QStringLiteral("会员登录"))) {
        return false;
    }
    auto* account = window.findChild<QLineEdit*>(QStringLiteral("账号编辑框"));
    auto* password = window.findChild<QLineEdit*>(QStringLiteral("密码编辑框"));
    auto* confirm = window.findChild<QPushButton*>(QStringLiteral("注册登录按钮"));
    if (account == nullptr || password == nullptr || confirm == nullptr) {
        ScreenshotRun::report(QStringLiteral("no account window to log in with"));
        return false;
    }
    account->setText(demoAccount);
    password->setText(demoPassword);
    confirm->click();
    return true;
}

bool loggedInAndWalletOpened(ScreenshotRun& run) {
    return run.window().state().login.loggedIn() &&
           run.trigger(QStringLiteral("查看收益并提取现金"));
}

// The earnings page once the summary is in.
bool walletEarningsPicture(ScreenshotRun& run) {
    QWidget& wallet = *run.window().walletWindow();
    const auto* total = wallet.findChild<QLabel*>(QStringLiteral("总收益标签"));
    const bool filled =
        wallet.isVisible() && total != nullptr && total->text() != QStringLiteral("0");
    return filled && run.settled() && run.save(wallet, QStringLiteral("-wallet-earnings"));
}

bool walletWithdrawalPicture(ScreenshotRun& run) {
    QWidget& wallet = *run.window().walletWindow();
    if (auto* pages = wallet.findChild<QTabWidget*>(QStringLiteral("选择夹2"))) {
        pages->setCurrentIndex(1);
        QCoreApplication::processEvents();
    }
    return run.save(wallet, QStringLiteral("-wallet-withdrawal"));
}

bool recordOpened(ScreenshotRun& run) {
    return run.trigger(QStringLiteral("预测战绩")); // returns once the record is in
}

bool recordPicture(ScreenshotRun& run) {
    return run.settled() && run.save(*run.window().recordWindow(), QStringLiteral("-record"));
}

// The longest library, so the trend chart shows a screenful of draws.
bool longestLibraryChosen(ScreenshotRun& run) {
    QComboBox* selector = controlsOf(run).librarySelector;
    selector->setCurrentIndex(selector->count() - 1);
    emit selector->activated(selector->count() - 1);
    return true;
}

bool trendOpened(ScreenshotRun& run) {
    const bool drawsIn = controlsOf(run).recommendButton->isEnabled() &&
                         run.window().state().drawPeriods.size() > 60;
    return (drawsIn || run.stageElapsedMs() > 30'000) && run.trigger(QStringLiteral("号码走势"));
}

bool trendPicture(ScreenshotRun& run) {
    return run.settled() && run.save(*run.window().trendWindow(), QStringLiteral("-trend"));
}

// A 复式 ticket of the newest listed draw whose positions 1-5 can all match and 6 never does
// (runs of five down to two), and a single one that wins nothing, as an import file.
QString drawnTicketsCsv(const QString& period, const std::string& drawn) {
    const auto digit = [&drawn](int position, int plus) {
        return QString::number((drawn[static_cast<std::size_t>(position)] - '0' + plus) % 10);
    };
    const QString multiple = QStringLiteral("%1,%2 %3,%4,%5,%6 %7,%8,%9 %10,")
                                 .arg(period, digit(0, 0), digit(0, 5), digit(1, 0), digit(2, 0),
                                      digit(3, 0), digit(3, 3), digit(4, 0), digit(5, 1),
                                      digit(5, 2)) +
                             QStringLiteral("%1 %2,2\r\n").arg(digit(6, 0), digit(6, 4));
    const QString single = QStringLiteral("%1,%2,%3,%4,%5,%6,%7,%8,1\r\n")
                               .arg(period, digit(0, 1), digit(1, 0), digit(2, 2), digit(3, 0),
                                    digit(4, 3), digit(5, 5), digit(6, 6));
    return multiple + single;
}

// 我的彩票 as a member sees it once a draw came: the drawn tickets imported (the form takes only
// periods not drawn yet) and checked at once, and a 复式 for the next period typed into the form.
bool ticketsOpened(ScreenshotRun& run) {
    static QTemporaryDir scratch;
    const AppState& state = run.window().state();
    auto* recording = dynamic_cast<RecordingDialogs*>(&run.window().dialogs());
    if (state.drawPeriods.empty() || state.drawDigits.front().size() != 7 || recording == nullptr) {
        ScreenshotRun::report(QStringLiteral("no draw to check tickets against"));
        return run.trigger(QStringLiteral("我的彩票"));
    }
    const QString path = QDir(scratch.path()).filePath(QStringLiteral("tickets.csv"));
    QFile csv(path);
    const QString rows =
        drawnTicketsCsv(QString::fromStdString(state.drawPeriods.front()), state.drawDigits.front());
    if (!csv.open(QIODevice::WriteOnly) || csv.write(rows.toUtf8()) < 0) {
        ScreenshotRun::report(QStringLiteral("could not write %1").arg(path));
    }
    csv.close();
    if (!run.trigger(QStringLiteral("我的彩票"))) {
        return false;
    }
    recording->openFileAnswer = path;
    const tickets::TicketsControls& c = run.window().ticketsWindow()->controls();
    c.importCsv->click();
    const QStringList next = {QStringLiteral("1 8"), QStringLiteral("3"), QStringLiteral("0 5"),
                              QStringLiteral("2"),   QStringLiteral("7 9"), QStringLiteral("4"),
                              QStringLiteral("6")};
    for (int i = 0; i < next.size(); ++i) {
        c.positions[static_cast<std::size_t>(i)]->setText(next[i]);
    }
    return true;
}

bool ticketsPicture(ScreenshotRun& run) {
    return run.settled() && run.save(*run.window().ticketsWindow(), QStringLiteral("-tickets"));
}

// 玩法选择 set to the current game as a member sets it; returns once its draws are in.
bool currentGameChosen(ScreenshotRun& run) {
    QComboBox* choice = controlsOf(run).gameChoice;
    const int current = choice->findText(QStringLiteral("七星彩（现行）"));
    choice->setCurrentIndex(current);
    emit choice->activated(current);
    return true;
}

bool currentGameRecommended(ScreenshotRun& run) {
    if (run.window().state().game != protocol::Game::current) {
        ScreenshotRun::report(QStringLiteral("the service did not serve the current game"));
    }
    return recommended(run);
}

// The main window in the current game: two-digit last numbers in the grid, labels and list.
bool currentGamePicture(ScreenshotRun& run) {
    const MainWindowControls& c = controlsOf(run);
    if (!c.recommendButton->isEnabled() || !run.settled()) {
        return false;
    }
    return run.save(run.window(), QStringLiteral("-current-game"));
}

} // namespace

std::vector<ScreenshotStage> screenshotStages() {
    return {
        {QStringLiteral("window"), windowShown},
        {QStringLiteral("intro"), introPicture},
        {QStringLiteral("close-intro"), overlayClosed},
        {QStringLiteral("past-draws"), pastDrawsIn},
        {QStringLiteral("recommend"), recommended},
        {QStringLiteral("main-window"), mainWindowPicture},
        {QStringLiteral("log-in"), loginSent},
        {QStringLiteral("open-wallet"), loggedInAndWalletOpened},
        {QStringLiteral("wallet-guide"), overlayClosed},
        {QStringLiteral("wallet-earnings"), walletEarningsPicture},
        {QStringLiteral("wallet-withdrawal"), walletWithdrawalPicture},
        {QStringLiteral("open-record"), recordOpened},
        {QStringLiteral("record"), recordPicture},
        {QStringLiteral("choose-longest-library"), longestLibraryChosen},
        {QStringLiteral("open-trend"), trendOpened},
        {QStringLiteral("trend"), trendPicture},
        {QStringLiteral("open-tickets"), ticketsOpened},
        {QStringLiteral("tickets"), ticketsPicture},
        {QStringLiteral("choose-current-game"), currentGameChosen},
        {QStringLiteral("recommend-current-game"), currentGameRecommended},
        {QStringLiteral("current-game"), currentGamePicture},
    };
}

} // namespace velmora
