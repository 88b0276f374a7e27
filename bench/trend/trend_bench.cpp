// trend_bench [runs]: the trend window of a real main window on a three-year library (470
// draws), each figure beside a bare window or widget of the same size measured the same way:
//   - the member's first opening, to the end of the chart's first paint, in a fresh process each
//     time (this program started again with --first-opening), both from the menu and with the
//     window built at that moment, as a window built on first use is;
//   - later openings, each after a refetch of the library;
//   - one full repaint of the chart while scrolling;
//   - resident memory the first opening adds.
// The current game has its case beside: the first opening of a window built then on the same
// number of the current game's draws (fifteen columns in the last position), and its repaint.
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
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int libraryDraws = 470;
const QString firstOpeningSwitch = QStringLiteral("--first-opening");
const QString fromMenu = QStringLiteral("menu");
const QString builtThen = QStringLiteral("built");
const QString currentGame = QStringLiteral("current");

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

// The current game's library of as many draws, newest first, as the main window lists them:
// six digits and the last number 0-14 run together.
struct DrawList {
    std::vector<std::string> periods;
    std::vector<std::string> digits;
};

DrawList currentLibrary() {
    std::mt19937 random(20'241'016);
    std::uniform_int_distribution<int> digit(0, 9);
    std::uniform_int_distribution<int> last(0, 14);
    DrawList list;
    for (int i = libraryDraws; i-- > 0;) {
        list.periods.push_back(std::to_string(23'001 + (i / 152) * 1000 + i % 152));
        std::string numbers;
        for (int position = 0; position < 6; ++position) {
            numbers += static_cast<char>('0' + digit(random));
        }
        list.digits.push_back(numbers + std::to_string(last(random)));
    }
    return list;
}

// A trend window of the current game's library, built on `owner` and shown.
std::unique_ptr<velmora::TrendWindow> currentTrendWindow(velmora::MainWindow& owner,
                                                         const velmora::AppEnvironment& environment) {
    static const DrawList library = currentLibrary();
    auto window = std::make_unique<velmora::TrendWindow>(owner, environment, owner.dialogs());
    window->setGame(velmora::protocol::Game::current);
    window->setDraws(library.periods, library.digits);
    window->show();
    return window;
}

// Resident memory in MiB: all of it, and the private part (the heap and other anonymous
// memory; the rest is mostly pages of the font files read in for new glyphs, shared with every
// program using those fonts and dropped first when memory runs short). Read once the allocator
// has handed back what it holds free, so two readings differ by what was really kept between them.
struct Resident {
    double totalMib = 0;
    double privateMib = 0;

    Resident operator-(const Resident& other) const {
        return {totalMib - other.totalMib, privateMib - other.privateMib};
    }
};

Resident resident() {
    malloc_trim(0);
    QFile status(QStringLiteral("/proc/self/status"));
    Resident now;
    if (!status.open(QIODevice::ReadOnly)) {
        return now;
    }
    const auto mib = [](const QByteArray& line) {
        return line.mid(line.indexOf(':') + 1).trimmed().split(' ').front().toLong() / 1024.0;
    };
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            now.totalMib = mib(line);
        } else if (line.startsWith("RssAnon:")) {
            now.privateMib = mib(line);
        }
    }
    return now;
}

// Notes when a widget that `watched` picks out has been painted. It watches the whole
// application, so it also sees a widget built after it started watching.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(std::function<bool(QObject*)> watched) : m_watched(std::move(watched)) {
        qApp->installEventFilter(this);
    }
    ~PaintWatch() override { qApp->removeEventFilter(this); }
    bool painted = false;

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Paint && m_watched(object)) {
            painted = true;
        }
        return false;
    }

private:
    std::function<bool(QObject*)> m_watched;
};

bool isChartViewport(QObject* object) {
    return object->parent() != nullptr &&
           object->parent()->objectName() == QStringLiteral("走势图表") &&
           static_cast<QAbstractScrollArea*>(object->parent())->viewport() == object;
}

double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Time on the clock, and time this thread ran (all the widgets' work is on it), in milliseconds;
// the second counts less of the other programs on a busy machine.
struct Timing {
    double wallMs = 0;
    double cpuMs = 0;
};

// From `open` until a widget `watched` picks out has been painted once.
Timing timeOpenAndPaint(const std::function<void()>& open,
                        const std::function<bool(QObject*)>& watched) {
    PaintWatch watch(watched);
    QElapsedTimer clock;
    clock.start();
    const double cpuBefore = threadCpuMs();
    open();
    while (!watch.painted) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    // The paint event has been delivered and handled by the time processEvents returns.
    return {clock.nsecsElapsed() / 1e6, threadCpuMs() - cpuBefore};
}

// Lets what an opening left queued (the owner repainted as it loses focus) happen now, so it is
// not counted in what is measured next.
void settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

Timing showAndPaint(QWidget& widget) {
    return timeOpenAndPaint([&] { widget.show(); },
                            [&](QObject* object) { return object == &widget; });
}

class BareWidget : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::white); }
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// Medians of the wall and CPU times of `repaints` repaints of `widget`.
Timing repaintTimes(QWidget& widget, const std::function<void(int)>& beforeRepaint, int repaints) {
    std::vector<double> wall;
    std::vector<double> cpu;
    QElapsedTimer clock;
    for (int i = 0; i < repaints; ++i) {
        beforeRepaint(i);
        clock.start();
        const double cpuBefore = threadCpuMs();
        widget.repaint();
        cpu.push_back(threadCpuMs() - cpuBefore);
        wall.push_back(clock.nsecsElapsed() / 1e6);
    }
    return {median(wall), median(cpu)};
}

// The program as the member has it: the main window up and painted, the library fetched.
class Program {
public:
    explicit Program(const std::string& reply) {
        m_environment.homeHost = "127.0.0.1:9"; // nothing listens; the bench fetches nothing
        m_environment.documentsFolder = m_folder.path();
        m_environment.programFolder = m_folder.path();
        m_environment.dataFolder = m_folder.path();
        m_environment.skinEnabled = false;
        m_window = std::make_unique<velmora::MainWindow>(m_state, m_environment);
        m_window->initTimer()->stop();
        showAndPaint(*m_window);
        // The member has put the tutorial overlay away: the whole window, every face, is painted.
        m_window->controls().overlayPicture->hide();
        m_window->controls().overlayClickArea->hide();
        m_window->resize(m_state.savedWindowWidth, m_window->height());
        m_window->repaint();
        m_window->lottery()->showPastDraws(reply);
    }

    velmora::MainWindow& window() { return *m_window; }
    const velmora::AppEnvironment& environment() const { return m_environment; }
    QAction* trendItem() const { return m_window->menuAction(QStringLiteral("号码走势")); }

private:
    QTemporaryDir m_folder;
    velmora::AppState m_state;
    velmora::AppEnvironment m_environment;
    std::unique_ptr<velmora::MainWindow> m_window;
};

struct FirstOpening {
    double trendMs = 0;
    double bareMs = 0;
    double trendCpuMs = 0;
    double bareCpuMs = 0;
    Resident trendMemory;
    Resident bareMemory;
};

// The member's first opening of the trend window, from the menu or with the window built then.
// Not inlined, so a profiler can single it out (callgrind --toggle-collect=*openTrendFirstTime*).
[[gnu::noinline]] Timing openTrendFirstTime(Program& program, const QString& how,
                                            std::unique_ptr<velmora::TrendWindow>& built) {
    if (how == currentGame) {
        return timeOpenAndPaint(
            [&] { built = currentTrendWindow(program.window(), program.environment()); },
            isChartViewport);
    }
    if (how != builtThen) {
        return timeOpenAndPaint([&] { program.trendItem()->trigger(); }, isChartViewport);
    }
    return timeOpenAndPaint(
        [&] {
            velmora::MainWindow& owner = program.window();
            built = std::make_unique<velmora::TrendWindow>(owner, program.environment(),
                                                           owner.dialogs());
            built->setDraws(owner.state().drawPeriods, owner.state().drawDigits);
            built->show();
        },
        isChartViewport);
}

[[gnu::noinline]] Timing showBareFirstTime(BareWidget& bare) {
    return showAndPaint(bare);
}

// One process's first opening of the trend window, then the first showing of a bare window of
// the same size; printed on one line for the parent process.
int measureFirstOpening(const QString& how) {
    Program program(libraryReply());
    FirstOpening opening;
    Resident before = resident();
    std::unique_ptr<velmora::TrendWindow> built;
    const Timing trendTiming = openTrendFirstTime(program, how, built);
    opening.trendMemory = resident() - before;
    const QWidget& trend = built ? *built : *program.window().trendWindow();
    settle();

    BareWidget bare;
    bare.resize(trend.size());
    before = resident();
    const Timing bareTiming = showBareFirstTime(bare);
    opening.bareMemory = resident() - before;
    std::printf("%f %f %f %f %f %f %f %f\n", trendTiming.wallMs, bareTiming.wallMs,
                trendTiming.cpuMs, bareTiming.cpuMs, opening.trendMemory.totalMib,
                opening.bareMemory.totalMib, opening.trendMemory.privateMib,
                opening.bareMemory.privateMib);
    return 0;
}

FirstOpening firstOpeningInNewProcess(const QString& how) {
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(), {firstOpeningSwitch, how});
    FirstOpening opening;
    if (!process.waitForFinished(120'000) || process.exitCode() != 0 ||
        std::sscanf(process.readAllStandardOutput().constData(), "%lf %lf %lf %lf %lf %lf %lf %lf",
                    &opening.trendMs, &opening.bareMs, &opening.trendCpuMs, &opening.bareCpuMs,
                    &opening.trendMemory.totalMib, &opening.bareMemory.totalMib,
                    &opening.trendMemory.privateMib, &opening.bareMemory.privateMib) != 8) {
        std::fprintf(stderr, "the first-opening process failed\n");
        std::exit(1);
    }
    return opening;
}

double medianOf(const std::vector<FirstOpening>& openings, double FirstOpening::*figure) {
    std::vector<double> values;
    for (const FirstOpening& opening : openings) {
        values.push_back(opening.*figure);
    }
    return median(values);
}

void printLine(const char* what, double trendFigure, double bareFigure, const char* goal) {
    std::printf("%-44s %9.2f %9.2f %7.1f   %s\n", what, trendFigure, bareFigure,
                trendFigure / bareFigure, goal);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() > 2 && arguments.at(1) == firstOpeningSwitch) {
        return measureFirstOpening(arguments.at(2));
    }
    const int runs = arguments.size() > 1 ? std::max(3, arguments.at(1).toInt()) : 15;
    const int processes = std::max(3, runs / 2);

    // First openings, each in its own process, the two ways taken in turn.
    std::vector<FirstOpening> menuOpenings;
    std::vector<FirstOpening> builtOpenings;
    std::vector<FirstOpening> currentOpenings;
    for (int i = 0; i < processes; ++i) {
        menuOpenings.push_back(firstOpeningInNewProcess(fromMenu));
        builtOpenings.push_back(firstOpeningInNewProcess(builtThen));
        currentOpenings.push_back(firstOpeningInNewProcess(currentGame));
    }

    const std::string reply = libraryReply();
    Program program(reply);
    QAction* menuItem = program.trendItem();
    const auto openTrend = [&] {
        const Timing timing = timeOpenAndPaint([&] { menuItem->trigger(); }, isChartViewport);
        settle();
        return timing;
    };
    openTrend();
    velmora::TrendWindow& trend = *program.window().trendWindow();
    trend.close();
    settle();

    // Later openings, each after a refetch, beside a bare window's, interleaved so both see the
    // same load.
    std::vector<double> bareOpen;
    std::vector<double> trendOpen;
    std::vector<double> bareOpenCpu;
    std::vector<double> trendOpenCpu;
    for (int run = 0; run < runs; ++run) {
        BareWidget bare;
        bare.resize(trend.size());
        const Timing bareTiming = timeOpenAndPaint(
            [&] { bare.show(); }, [&](QObject* object) { return object == &bare; });
        bareOpen.push_back(bareTiming.wallMs);
        bareOpenCpu.push_back(bareTiming.cpuMs);
        program.window().lottery()->showPastDraws(reply);
        const Timing trendTiming = openTrend();
        trendOpen.push_back(trendTiming.wallMs);
        trendOpenCpu.push_back(trendTiming.cpuMs);
        trend.close();
        settle();
    }

    // Full repaints of the chart while it scrolls, beside a bare widget's repaint.
    openTrend();
    velmora::TrendChart& chart = *trend.chart();
    QScrollBar* vertical = chart.verticalScrollBar();
    const int repaints = runs * 20;
    const Timing chartRepaint = repaintTimes(
        *chart.viewport(), [&](int i) { vertical->setValue(vertical->maximum() - (i % 200) * 7); },
        repaints);
    BareWidget bare;
    bare.resize(chart.viewport()->size());
    showAndPaint(bare);
    const Timing bareRepaint = repaintTimes(
        bare, [](int) {}, repaints);
    const auto [first, last] = chart.visibleRows();
    trend.close();
    settle();

    // The same repaints of the current game's chart, five columns wider.
    const auto current = currentTrendWindow(program.window(), program.environment());
    settle();
    velmora::TrendChart& currentChart = *current->chart();
    QScrollBar* currentVertical = currentChart.verticalScrollBar();
    const Timing currentRepaint = repaintTimes(
        *currentChart.viewport(),
        [&](int i) { currentVertical->setValue(currentVertical->maximum() - (i % 200) * 7); },
        repaints);

    std::printf("trend window, %d draws, %s platform, window %dx%d, %d rows in view\n",
                chart.table().rowCount(), qPrintable(QGuiApplication::platformName()),
                trend.width(), trend.height(), last - first + 1);
    std::printf("%-44s %9s %9s %7s   %s\n", "median of", "trend", "bare", "ratio", "goal");
    char what[64];
    const auto firstLines = [&](const char* how, const std::vector<FirstOpening>& openings) {
        std::snprintf(what, sizeof what, "first opening, %s, ms (%d processes)", how, processes);
        printLine(what, medianOf(openings, &FirstOpening::trendMs),
                  medianOf(openings, &FirstOpening::bareMs), "< 50 ms");
        printLine("  of it on the CPU, ms", medianOf(openings, &FirstOpening::trendCpuMs),
                  medianOf(openings, &FirstOpening::bareCpuMs), "");
    };
    firstLines("menu", menuOpenings);
    firstLines("built then", builtOpenings);
    firstLines("current game", currentOpenings);
    std::snprintf(what, sizeof what, "opening after a refetch, ms (%d runs)", runs);
    printLine(what, median(trendOpen), median(bareOpen), "");
    printLine("  of it on the CPU, ms", median(trendOpenCpu), median(bareOpenCpu), "");
    std::snprintf(what, sizeof what, "full repaint while scrolling, ms (%d)", repaints);
    printLine(what, chartRepaint.wallMs, bareRepaint.wallMs, "< 4 ms");
    printLine("  of it on the CPU, ms", chartRepaint.cpuMs, bareRepaint.cpuMs, "");
    std::snprintf(what, sizeof what, "  the current game's chart (%dx%d), ms",
                  currentChart.viewport()->width(), currentChart.viewport()->height());
    printLine(what, currentRepaint.wallMs, bareRepaint.wallMs, "< 4 ms");
    const auto memoryLines = [&](const char* how, const std::vector<FirstOpening>& openings) {
        std::vector<double> trendTotal;
        std::vector<double> bareTotal;
        std::vector<double> trendPrivate;
        std::vector<double> barePrivate;
        for (const FirstOpening& opening : openings) {
            trendTotal.push_back(opening.trendMemory.totalMib);
            bareTotal.push_back(opening.bareMemory.totalMib);
            trendPrivate.push_back(opening.trendMemory.privateMib);
            barePrivate.push_back(opening.bareMemory.privateMib);
        }
        std::snprintf(what, sizeof what, "memory of the first opening, %s, MiB", how);
        printLine(what, median(trendTotal), median(bareTotal), "< 5 MiB");
        printLine("  of it private", median(trendPrivate), median(barePrivate), "");
    };
    memoryLines("menu", menuOpenings);
    memoryLines("built then", builtOpenings);
    memoryLines("current game", currentOpenings);
    return 0;
}
