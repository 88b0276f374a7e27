#pragma once
// Drives the real main window through a list of stages, one step per tick, the way a member
// would, and saves pictures along the way. Each stage's step is called on every tick until it
// says the stage is done; a stage that takes longer than its patience ends the run as failed.
#include "platform/dialogs.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <vector>

namespace velmora {

class MainWindow;
class ScreenshotRun;

struct ScreenshotStage {
    QString name;
    // Called on every tick while the stage runs; true once the stage is done.
    std::function<bool(ScreenshotRun& run)> step;
};

// The stages of a full run: intro, main window after 推荐号码, demo login, both wallet pages,
// the record.
std::vector<ScreenshotStage> screenshotStages();

// Boxes that only record: the run answers every question with No or Cancel.
class RecordingDialogs final : public Dialogs {
public:
    bool showMessage(DialogIcon icon, const QString& title, const QString& text,
                     DialogButtons buttons) override;
    void openInBrowser(const QString& address) override;
    // Answers the next open-file dialog with the file the run names, then cancels again.
    QString chooseOpenFile(const QString& title, const QString& folder,
                           const QString& filter) override;
    QString openFileAnswer;
};

class ScreenshotRun : public QObject {
public:
    // `picturePath` names the main picture; the others are saved beside it with a suffix.
    // The run stops after the stage named `lastStage`, or after all of them when it is empty.
    ScreenshotRun(MainWindow& window, std::vector<ScreenshotStage> stages, QString picturePath,
                  QString lastStage);

    MainWindow& window() { return m_window; }
    // How long the current stage has run.
    qint64 stageElapsedMs() const { return m_clock.elapsed() - m_stageStart; }
    // True once the current stage has run long enough for the window to have painted.
    bool settled() const { return stageElapsedMs() > settleMs; }

    // A left-button press in the middle of the widget.
    static void press(QWidget* target);
    // Triggers the window's menu item of that object name; false when there is none.
    bool trigger(const QString& actionName);
    // Saves a picture of the widget to the main path, or beside it with `suffix` ("-intro").
    bool save(QWidget& widget, const QString& suffix = QString());
    static void report(const QString& line);

    static constexpr qint64 settleMs = 500;
    static constexpr qint64 stagePatienceMs = 60'000;

private:
    void tick();
    void finish(bool failed);

    MainWindow& m_window;
    std::vector<ScreenshotStage> m_stages;
    QString m_picturePath;
    QString m_lastStage;
    std::size_t m_current = 0;
    QTimer m_ticker;
    QElapsedTimer m_clock;
    qint64 m_stageStart = 0;
    bool m_busy = false;
    bool m_failed = false;
};

} // namespace velmora
