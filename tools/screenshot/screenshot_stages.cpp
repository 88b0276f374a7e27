// The stages of a screenshot run, in order. A new picture is a new row: a name (usable with
// --until) and a step that returns true once its part is done.
#include "screenshot_run.h"

#include "app/app_state.h"
#include "record/record_window.h"
#include "trend/trend_window.h"
#include "ui/main/html_view.h"
#include "ui/main/main_window.h"
#include "wallet/wallet_window.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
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
    };
}

} // namespace velmora
