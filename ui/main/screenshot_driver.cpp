/*
 * When VELMORA_SCREENSHOT names a path, drives the running program through a fixed chain of
 * stages. A 100 ms timer runs one step of ScreenshotDriver per tick, and each waiting stage checks
 * visible window state before advancing. The run clicks through the intro, presses the recommend
 * button and saves the main window. It then logs in as the demo member, saves both wallet pages,
 * the record window and the trend window, each to a sibling path of the given one. It quits with
 * exit code 1 if any wait gave up or any save failed. RecordingDialogs stands in for message
 * boxes, logging only their first line to stderr.
 */
#include "ui/main/screenshot_driver.h"

#include "record/record_window.h"
#include "trend/trend_window.h"
#include "ui/main/html_view.h"
#include "ui/main/main_window.h"
#include "wallet/wallet_window.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTextStream>
#include <QTimer>
#include <QWindow>

namespace velmora {

namespace {

// Holds the variable name that carries the picture path; when the variable is unset or empty,
// every entry point below does nothing.
const char* const hookVariable = "VELMORA_SCREENSHOT";

QString screenshotPath() {
    return qEnvironmentVariable(hookVariable);
}

// With VELMORA_SCREENSHOT_STAGE=intro the picture shows the window as it opens, intro and all.
bool introOnly() {
    return qEnvironmentVariable("VELMORA_SCREENSHOT_STAGE") == QStringLiteral("intro");
}

// The reference service's demo member, whose wallet holds rebates.
const QString demoAccount = QStringLiteral("demo");
const QString demoPassword = QStringLiteral("12345");

// "shot.png" -> "shot-wallet-earnings.png"
QString siblingPath(const QString& path, const QString& suffix) {
    // Example: "out/Main.PNG" with "-trend" gives "out/Main-trend.png", since the extension match
    // ignores case. A path without ".png" just gets the suffix and ".png" appended.
    QString base = path;
    if (base.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)) {
        base.chop(4);
    }
    return base + suffix + QStringLiteral(".png");
}

void report(const QString& line) {
    // Qt::endl flushes each line, so the log is complete even when the process exits right after a
    // step.
    QTextStream(stderr) << "screenshot: " << line << Qt::endl;
}

class RecordingDialogs final : public Dialogs {
public:
    bool showMessage(DialogIcon, const QString& title, const QString& text,
                     DialogButtons) override {
        // Only the part of the text before the first newline is logged.
        report(QStringLiteral("box \"%1\": %2").arg(title, text.section(QLatin1Char('\n'), 0, 0)));
        // Returning false gives every question the negative answer. For example, the intro's
        // closing question is declined, so askForUsageGuide does not start the usage guide.
        return false;
    }
    void openInBrowser(const QString& address) override {
        report(QStringLiteral("would open %1").arg(address));
    }
};

// Steps through the program the way a member would, one step per tick.
class ScreenshotDriver : public QObject {
public:
    // The driver is parented to the window, so the window deletes it.
    ScreenshotDriver(MainWindow& window, QString path)
        : QObject(&window), m_window(window), m_path(std::move(path)) {
        m_clock.start();
        connect(&m_ticker, &QTimer::timeout, this, &ScreenshotDriver::tick);
        // Ticks every 100 ms until finish stops the timer.
        m_ticker.start(100);
    }

private:
    enum class Stage {
        waitForWindow,
        closeIntro,
        waitForDraws,
        recommend,
        waitForPage,
        settle,
        logIn,
        waitForLogin,
        walletGuide,
        waitForWallet,
        settleWallet,
        openRecord,
        settleRecord,
        chooseLongLibrary,
        openTrend,
        settleTrend
    };

    // The clock starts once, in the constructor, so this 90 s limit covers the whole run rather
    // than each stage.
    static constexpr qint64 patienceMs = 90'000;

    void tick() {
        // Nested event processing inside a step, such as processEvents or a click that waits for
        // its work, can deliver another timeout. m_busy makes that inner tick return at once, so
        // steps never overlap.
        if (m_busy) {
            return;
        }
        m_busy = true;
        step();
        m_busy = false;
    }

    void step() {
        const MainWindowControls& controls = m_window.controls();
        // The record and trend stages come after the last wait and take no patience of their own.
        if (m_clock.elapsed() > patienceMs && m_stage != Stage::settle &&
            m_stage < Stage::settleWallet) {
            // The limit applies only to stages before settleWallet, and not to settle itself.
            // Stages up to settle jump to settle, and logIn through waitForWallet jump to
            // settleWallet. The new stage runs in this same tick. Once the limit has passed, login
            // and the wallet waits are skipped the same way on later ticks, and m_failed turns the
            // exit code to 1.
            report(QStringLiteral("gave up waiting; taking the picture as it is"));
            m_failed = true;
            advance(m_stage > Stage::settle ? Stage::settleWallet : Stage::settle);
        }
        switch (m_stage) {
        case Stage::waitForWindow:
            // The window must have a native window that is actually exposed on screen before
            // anything is clicked.
            if (m_window.windowHandle() != nullptr && m_window.windowHandle()->isExposed()) {
                m_window.activateWindow();
                // In intro-only mode the intro is left up, so the picture shows it.
                advance(introOnly() ? Stage::settle : Stage::closeIntro);
            }
            break;
        case Stage::closeIntro:
            // One press per tick until the overlay hides. For the intro that takes three presses,
            // the last of which closes the overlay and asks a question that RecordingDialogs
            // declines.
            if (controls.overlayPicture->isVisible()) {
                press(controls.overlayClickArea);
            } else {
                advance(Stage::waitForDraws);
            }
            break;
        case Stage::waitForDraws:
            // An enabled recommend button is taken as the sign that the past draws are in.
            if (controls.recommendButton->isEnabled()) {
                advance(Stage::recommend);
            }
            break;
        case Stage::recommend:
            controls.recommendButton->click(); // returns once the grid is filled
            advance(Stage::waitForPage);
            break;
        case Stage::waitForPage:
            // Waits until the result view has finished loading and the button is enabled again.
            if (!controls.lastResultView->isLoading() && controls.recommendButton->isEnabled()) {
                advance(Stage::settle);
            }
            break;
        case Stage::settle:
            // The 500 ms counts from entering the stage, giving pending repaints time to finish
            // before the grab.
            if (m_clock.elapsed() - m_stageStart > 500) {
                saveMainWindow();
            }
            break;
        case Stage::logIn:
            logInAsDemoMember();
            advance(Stage::waitForLogin);
            break;
        case Stage::waitForLogin:
            // The menu action is found by object name. If it is missing, nothing opens, and the
            // next stage waits until the overall limit runs out.
            if (m_window.state().login.loggedIn()) {
                trigger(QStringLiteral("查看收益并提取现金"));
                advance(Stage::walletGuide);
            }
            break;
        case Stage::walletGuide:
            // The wallet guide takes two presses: the first shows guidePage5, and the second
            // closes the overlay and shows the wallet window.
            if (controls.overlayPicture->isVisible()) {
                press(controls.overlayClickArea);
            } else {
                advance(Stage::waitForWallet);
            }
            break;
        case Stage::waitForWallet:
            if (walletFilled()) {
                advance(Stage::settleWallet);
            }
            break;
        case Stage::settleWallet:
            if (m_clock.elapsed() - m_stageStart > 500) {
                saveWalletPages();
            }
            break;
        case Stage::openRecord:
            trigger(QStringLiteral("预测战绩")); // returns once the record is in
            advance(Stage::settleRecord);
            break;
        case Stage::settleRecord:
            if (m_clock.elapsed() - m_stageStart > 500) {
                save(*m_window.recordWindow(), siblingPath(m_path, QStringLiteral("-record")));
                advance(Stage::chooseLongLibrary);
            }
            break;
        case Stage::chooseLongLibrary: {
            // The longest library, so the trend chart shows a screenful of draws.
            QComboBox* selector = controls.librarySelector;
            // setCurrentIndex alone does not emit activated, which Qt emits only for user choices.
            // It is emitted here by hand so that handlers connected to activated run.
            selector->setCurrentIndex(selector->count() - 1);
            emit selector->activated(selector->count() - 1);
            advance(Stage::openTrend);
            break;
        }
        case Stage::openTrend:
            // Waits for the reloaded draws (more than 60 periods with the button enabled again).
            // After 30 s in this stage it opens the trend window anyway. The overall limit does
            // not apply to this stage.
            if ((controls.recommendButton->isEnabled() &&
                 m_window.state().drawPeriods.size() > 60) ||
                m_clock.elapsed() - m_stageStart > 30'000) {
                trigger(QStringLiteral("号码走势"));
                advance(Stage::settleTrend);
            }
            break;
        case Stage::settleTrend:
            if (m_clock.elapsed() - m_stageStart > 500) {
                // The trend picture is the last one, so the run ends here.
                save(*m_window.trendWindow(), siblingPath(m_path, QStringLiteral("-trend")));
                finish();
            }
            break;
        }
    }

    void advance(Stage stage) {
        m_stage = stage;
        m_stageStart = m_clock.elapsed();
    }

    static void press(QWidget* target) {
        // The centre of the target, in the target's own coordinates.
        const QPointF at(target->width() / 2.0, target->height() / 2.0);
        QMouseEvent event(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        // Only a press is sent, synchronously. The overlay acts on the press, so no release is
        // needed.
        QCoreApplication::sendEvent(target, &event);
    }

    void trigger(const QString& actionName) {
        // findChild searches the whole tree under the window by object name. An action that is not
        // found is skipped silently.
        if (auto* action = m_window.findChild<QAction*>(actionName)) {
            action->trigger();
        }
    }

    void logInAsDemoMember() {
        trigger(QStringLiteral("会员登录"));
        // The edit boxes and button are looked up by object name after the login action has been
        // triggered.
        auto* account = m_window.findChild<QLineEdit*>(QStringLiteral("账号编辑框"));
        auto* password = m_window.findChild<QLineEdit*>(QStringLiteral("密码编辑框"));
        auto* confirm = m_window.findChild<QPushButton*>(QStringLiteral("注册登录按钮"));
        // If any control is missing, the stage still advances to waitForLogin, which then waits
        // until the overall limit runs out.
        if (account == nullptr || password == nullptr || confirm == nullptr) {
            report(QStringLiteral("no account window to log in with"));
            return;
        }
        account->setText(demoAccount);
        password->setText(demoPassword);
        confirm->click();
    }

    bool walletFilled() const {
        const auto* total =
            m_window.walletWindow()->findChild<QLabel*>(QStringLiteral("总收益标签"));
        // A visible wallet whose total label no longer reads "0" counts as filled.
        return m_window.walletWindow()->isVisible() && total != nullptr &&
               total->text() != QStringLiteral("0");
    }

    bool save(QWidget& widget, const QString& path) {
        // grab renders the widget off screen. A failed save is logged, and m_failed sets the exit
        // code to 1.
        const bool saved = widget.grab().save(path, "PNG");
        report(saved ? QStringLiteral("saved %1").arg(path)
                     : QStringLiteral("could not save %1").arg(path));
        m_failed = m_failed || !saved;
        return saved;
    }

    void saveMainWindow() {
        save(m_window, m_path);
        // Intro-only runs stop after the main window picture.
        if (introOnly()) {
            finish();
            return;
        }
        advance(Stage::logIn);
    }

    // Both pages of the wallet, as the member sees them after the wallet guide.
    void saveWalletPages() {
        QWidget& wallet = *m_window.walletWindow();
        save(wallet, siblingPath(m_path, QStringLiteral("-wallet-earnings")));
        if (auto* pages = wallet.findChild<QTabWidget*>(QStringLiteral("选择夹2"))) {
            // processEvents lets the second tab lay out and paint before it is grabbed.
            pages->setCurrentIndex(1);
            QCoreApplication::processEvents();
        }
        save(wallet, siblingPath(m_path, QStringLiteral("-wallet-withdrawal")));
        advance(Stage::openRecord);
    }

    void finish() {
        m_ticker.stop();
        // Exit code 0 only if no wait gave up and every save succeeded.
        QCoreApplication::exit(m_failed ? 1 : 0);
    }

    MainWindow& m_window;
    QString m_path;
    QTimer m_ticker;
    QElapsedTimer m_clock;
    Stage m_stage = Stage::waitForWindow;
    qint64 m_stageStart = 0;
    bool m_busy = false;
    bool m_failed = false;
};

} // namespace

std::unique_ptr<Dialogs> screenshotDialogs() {
    // A null result tells the caller to keep its usual dialogs.
    if (screenshotPath().isEmpty()) {
        return nullptr;
    }
    return std::make_unique<RecordingDialogs>();
}

void attachScreenshotDriver(MainWindow& window) {
    const QString path = screenshotPath();
    if (!path.isEmpty()) {
        // The window owns the driver through its QObject parent, so the bare new is not leaked.
        new ScreenshotDriver(window, path);
    }
}

} // namespace velmora
