// trend_bench [runs]: the trend window of a real main window on a three-year library (470
// draws), beside a bare window of the same size, measured side by side in one process:
//   - opening from the menu to the end of the chart's first paint (the table is built then, as
//     when the member opens the window after a fetch); the first opening, with its glyph work,
//     is reported apart from later ones that each follow a refetch;
//   - one full repaint of the chart while scrolling, against a bare widget's repaint;
//   - resident memory the window adds once open and painted.
// The offscreen platform is used unless QT_QPA_PLATFORM says otherwise.
#include "lottery/lottery_panel.h"
#include "trend/trend_chart.h"
#include "trend/trend_window.h"
#include "ui/main/main_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int libraryDraws = 470;

// A three-year library as the service's past-draw reply lists it: newest first.
std::string libraryReply() {
    std::mt19937 random(20'240'101);
    std::uniform_int_distribution<int> digit(0, 9);
    std::string reply;
    for (int i = libraryDraws; i-- > 0;) {
        reply += std::to_string(23'001 + (i / 152) * 1000 + i % 152) + "*";
        for (int position = 0; position < 7; ++position) {
            reply += static_cast<char>('0' + digit(random));
        }
        reply += "|";
    }
    return reply;
}

long residentKib() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').front().toLong();
        }
    }
    return -1;
}

// Notes when a watched widget has been painted.
class PaintWatch : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            painted = true;
        }
        return false;
    }
};

// Milliseconds from `open` until `painted` has been painted once.
double openAndPaint(QWidget& window, QWidget& painted, const std::function<void()>& open = {}) {
    PaintWatch watch;
    painted.installEventFilter(&watch);
    QElapsedTimer clock;
    clock.start();
    if (open) {
        open();
    } else {
        window.show();
    }
    while (!watch.painted) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    // The paint event has been delivered and handled by the time processEvents returns.
    const double ms = clock.nsecsElapsed() / 1e6;
    painted.removeEventFilter(&watch);
    return ms;
}

class BareWidget : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::white); }
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

double repaintMs(QWidget& widget, const std::function<void(int)>& beforeRepaint, int repaints) {
    std::vector<double> samples;
    QElapsedTimer clock;
    for (int i = 0; i < repaints; ++i) {
        beforeRepaint(i);
        clock.start();
        widget.repaint();
        samples.push_back(clock.nsecsElapsed() / 1e6);
    }
    return median(samples);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    const int runs = argc > 1 ? std::max(2, std::atoi(argv[1])) : 15;
    const std::string reply = libraryReply();

    // The program as the member has it: the main window up and painted, the library fetched.
    QTemporaryDir folder;
    velmora::AppState state;
    velmora::AppEnvironment environment;
    environment.homeHost = "127.0.0.1:9"; // nothing listens; the bench fetches nothing
    environment.documentsFolder = folder.path();
    environment.programFolder = folder.path();
    environment.skinEnabled = false;
    velmora::MainWindow mainWindow(state, environment);
    mainWindow.initTimer()->stop();
    openAndPaint(mainWindow, mainWindow);
    // The member has put the tutorial overlay away: the whole window, every face, is painted.
    mainWindow.controls().overlayPicture->hide();
    mainWindow.controls().overlayClickArea->hide();
    mainWindow.resize(state.savedWindowWidth, mainWindow.height());
    mainWindow.repaint();
    mainWindow.lottery()->showPastDraws(reply);
    velmora::TrendWindow& trend = *mainWindow.trendWindow();
    QAction* menuItem = mainWindow.menuAction(QStringLiteral("号码走势"));

    // Opening, beside a bare window of the same size, interleaved so both see the same load.
    // The first opening is the member's; each later one follows a fresh fetch of the library.
    std::vector<double> bareOpen;
    std::vector<double> trendOpen;
    long extraKib = -1;
    long bareKib = -1;
    for (int run = 0; run < runs; ++run) {
        BareWidget bare;
        bare.resize(trend.size());
        const long bareBefore = residentKib();
        bareOpen.push_back(openAndPaint(bare, bare, [&] { bare.show(); }));
        if (run == 0) {
            bareKib = residentKib() - bareBefore;
        }
        if (run > 0) {
            mainWindow.lottery()->showPastDraws(reply);
        }
        const long before = residentKib();
        trendOpen.push_back(
            openAndPaint(trend, *trend.chart()->viewport(), [&] { menuItem->trigger(); }));
        if (run == 0) {
            extraKib = residentKib() - before;
        }
        trend.close();
    }

    // Full repaints of the chart while it scrolls, beside a bare widget's repaint.
    openAndPaint(trend, *trend.chart()->viewport(), [&] { menuItem->trigger(); });
    velmora::TrendChart& chart = *trend.chart();
    QScrollBar* vertical = chart.verticalScrollBar();
    const int repaints = runs * 20;
    const double chartRepaint = repaintMs(
        *chart.viewport(), [&](int i) { vertical->setValue(vertical->maximum() - (i % 200) * 7); },
        repaints);
    BareWidget bare;
    bare.resize(chart.viewport()->size());
    openAndPaint(bare, bare, [&] { bare.show(); });
    const double bareRepaint = repaintMs(
        bare, [](int) {}, repaints);
    const auto [first, last] = chart.visibleRows();

    std::printf("trend window, %d draws, %s platform, window %dx%d, %d rows in view; %d runs\n",
                chart.table().rowCount(), qPrintable(QGuiApplication::platformName()),
                trend.width(), trend.height(), last - first + 1, runs);
    std::printf("%-34s %10s %10s %8s\n", "", "trend ms", "bare ms", "ratio");
    const auto line = [](const char* what, double trendMs, double bareMs) {
        std::printf("%-34s %10.2f %10.2f %8.1f\n", what, trendMs, bareMs, trendMs / bareMs);
    };
    line("open to first paint, first", trendOpen.front(), bareOpen.front());
    line("open after a refetch, median", median({trendOpen.begin() + 1, trendOpen.end()}),
         median({bareOpen.begin() + 1, bareOpen.end()}));
    line("full repaint while scrolling", chartRepaint, bareRepaint);
    std::printf("resident memory added by the first opening: %.2f MiB (a bare window: %.2f MiB)\n",
                extraKib / 1024.0, bareKib / 1024.0);
    return 0;
}
