/*
 * Drives the main window through its screenshot stages on a 100 ms timer. Each tick calls the
 * current stage's step: true moves on to the next stage, while false keeps waiting until the stage
 * has taken longer than stagePatienceMs. finish stops the timer and ends the event loop with 1 if
 * any stage gave up or any picture failed, else 0. RecordingDialogs stands in for the program's
 * dialogs and writes what they would show to stderr.
 */
#include "screenshot_run.h"

#include "ui/main/main_window.h"

#include <QAction>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QTextStream>
#include <QWidget>

#include <utility>

namespace velmora {

namespace {

constexpr int tickMs = 100;

// "shot.png" with "-intro" -> "shot-intro.png"
QString siblingPath(const QString& path, const QString& suffix) {
    QString base = path;
    // The extension is matched case-insensitively, and a path without it still gets one: "shot"
    // with "-intro" gives "shot-intro.png".
    if (base.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)) {
        base.chop(4);
    }
    return base + suffix + QStringLiteral(".png");
}

} // namespace

bool RecordingDialogs::showMessage(DialogIcon, const QString& title, const QString& text,
                                   DialogButtons) {
    // Only the first line of the text is reported, and returning false answers every question with
    // No.
    ScreenshotRun::report(
        QStringLiteral("box \"%1\": %2").arg(title, text.section(QLatin1Char('\n'), 0, 0)));
    return false;
}

QString RecordingDialogs::chooseOpenFile(const QString& title, const QString&, const QString&) {
    ScreenshotRun::report(QStringLiteral("open file \"%1\": %2").arg(title, openFileAnswer));
    // The prepared answer is handed out once and then emptied, so a second open dialog gets an
    // empty path, as if cancelled.
    return std::exchange(openFileAnswer, QString());
}

void RecordingDialogs::openInBrowser(const QString& address) {
    ScreenshotRun::report(QStringLiteral("would open %1").arg(address));
}

ScreenshotRun::ScreenshotRun(MainWindow& window, std::vector<ScreenshotStage> stages,
                             QString picturePath, QString lastStage)
    : QObject(&window), m_window(window), m_stages(std::move(stages)),
      m_picturePath(std::move(picturePath)), m_lastStage(std::move(lastStage)) {
    // The clock gives stageElapsedMs its time base.
    m_clock.start();
    connect(&m_ticker, &QTimer::timeout, this, &ScreenshotRun::tick);
    m_ticker.start(tickMs);
}

void ScreenshotRun::tick() {
    // A step may wait in a nested event loop (推荐号码 returns once the grid is filled); the
    // ticks that come meanwhile are skipped.
    if (m_busy || m_current >= m_stages.size()) {
        return;
    }
    m_busy = true;
    const ScreenshotStage& stage = m_stages[m_current];
    if (stage.step(*this)) {
        report(QStringLiteral("stage %1 done").arg(stage.name));
        ++m_current;
        m_stageStart = m_clock.elapsed();
        // Naming a last stage ends the run after it even when more stages follow; the exit code
        // still reflects earlier save failures.
        if (m_current == m_stages.size() || stage.name == m_lastStage) {
            finish(m_failed);
        }
    } else if (stageElapsedMs() > stagePatienceMs) {
        report(QStringLiteral("gave up waiting in stage %1").arg(stage.name));
        save(m_window, QStringLiteral("-stuck"));
        finish(true);
    }
    m_busy = false;
}

void ScreenshotRun::finish(bool failed) {
    m_ticker.stop();
    // Moving m_current past the end makes any tick still queued return at the guard.
    m_current = m_stages.size();
    QCoreApplication::exit(failed ? 1 : 0);
}

void ScreenshotRun::press(QWidget* target) {
    // Only a press at the widget's centre is sent, with no release.
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QMouseEvent event(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

bool ScreenshotRun::trigger(const QString& actionName) {
    auto* action = m_window.findChild<QAction*>(actionName);
    if (action == nullptr) {
        report(QStringLiteral("no menu item %1").arg(actionName));
        return false;
    }
    action->trigger();
    return true;
}

bool ScreenshotRun::save(QWidget& widget, const QString& suffix) {
    const QString path = suffix.isEmpty() ? m_picturePath : siblingPath(m_picturePath, suffix);
    const bool saved = widget.grab().save(path, "PNG");
    report(saved ? QStringLiteral("saved %1").arg(path)
                 : QStringLiteral("could not save %1").arg(path));
    // The failure flag is sticky: once a picture is not saved, the run exits with 1.
    m_failed = m_failed || !saved;
    return saved;
}

void ScreenshotRun::report(const QString& line) {
    QTextStream(stderr) << "velmora-screenshot: " << line << Qt::endl;
}

} // namespace velmora
