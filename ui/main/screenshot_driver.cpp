#include "ui/main/screenshot_driver.h"

#include "ui/main/html_view.h"
#include "ui/main/main_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextStream>
#include <QTimer>
#include <QWindow>

namespace velmora {

namespace {

const char* const hookVariable = "VELMORA_SCREENSHOT";

QString screenshotPath() {
    return qEnvironmentVariable(hookVariable);
}

// With VELMORA_SCREENSHOT_STAGE=intro the picture shows the window as it opens, intro and all.
bool introOnly() {
    return qEnvironmentVariable("VELMORA_SCREENSHOT_STAGE") == QStringLiteral("intro");
}

void report(const QString& line) {
    QTextStream(stderr) << "screenshot: " << line << Qt::endl;
}

class RecordingDialogs final : public Dialogs {
public:
    bool showMessage(DialogIcon, const QString& title, const QString& text,
                     DialogButtons) override {
        report(QStringLiteral("box \"%1\": %2").arg(title, text.section(QLatin1Char('\n'), 0, 0)));
        return false;
    }
    void openInBrowser(const QString& address) override {
        report(QStringLiteral("would open %1").arg(address));
    }
};

// Steps through the program the way a member would, one step per tick.
class ScreenshotDriver : public QObject {
public:
    ScreenshotDriver(MainWindow& window, QString path)
        : QObject(&window), m_window(window), m_path(std::move(path)) {
        m_clock.start();
        connect(&m_ticker, &QTimer::timeout, this, &ScreenshotDriver::tick);
        m_ticker.start(100);
    }

private:
    enum class Stage { waitForWindow, closeIntro, waitForDraws, recommend, waitForPage, settle };

    static constexpr qint64 patienceMs = 90'000;

    void tick() {
        if (m_busy) {
            return;
        }
        m_busy = true;
        step();
        m_busy = false;
    }

    void step() {
        const MainWindowControls& controls = m_window.controls();
        if (m_clock.elapsed() > patienceMs && m_stage != Stage::settle) {
            report(QStringLiteral("gave up waiting; taking the picture as it is"));
            m_failed = true;
            advance(Stage::settle);
        }
        switch (m_stage) {
        case Stage::waitForWindow:
            if (m_window.windowHandle() != nullptr && m_window.windowHandle()->isExposed()) {
                m_window.activateWindow();
                advance(introOnly() ? Stage::settle : Stage::closeIntro);
            }
            break;
        case Stage::closeIntro:
            if (controls.overlayPicture->isVisible()) {
                press(controls.overlayClickArea);
            } else {
                advance(Stage::waitForDraws);
            }
            break;
        case Stage::waitForDraws:
            if (controls.recommendButton->isEnabled()) {
                advance(Stage::recommend);
            }
            break;
        case Stage::recommend:
            controls.recommendButton->click(); // returns once the grid is filled
            advance(Stage::waitForPage);
            break;
        case Stage::waitForPage:
            if (!controls.lastResultView->isLoading() && controls.recommendButton->isEnabled()) {
                advance(Stage::settle);
            }
            break;
        case Stage::settle:
            if (m_clock.elapsed() - m_stageStart > 500) {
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
        const QPointF at(target->width() / 2.0, target->height() / 2.0);
        QMouseEvent event(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
    }

    void finish() {
        m_ticker.stop();
        const bool saved = m_window.grab().save(m_path, "PNG");
        report(saved ? QStringLiteral("saved %1").arg(m_path)
                     : QStringLiteral("could not save %1").arg(m_path));
        QCoreApplication::exit(saved && !m_failed ? 0 : 1);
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
    if (screenshotPath().isEmpty()) {
        return nullptr;
    }
    return std::make_unique<RecordingDialogs>();
}

void attachScreenshotDriver(MainWindow& window) {
    const QString path = screenshotPath();
    if (!path.isEmpty()) {
        new ScreenshotDriver(window, path);
    }
}

} // namespace velmora
