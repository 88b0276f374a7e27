// velmora_ui_bench [runs]: process start to first paint, and memory, of the real main window
// (with its last-result page loaded) beside a bare QMainWindow of the same size, run side by
// side in one go (15 runs each by default; medians). Each measurement is a fresh process: the
// harness notes the monotonic clock, spawns itself as a child, and the child reports when its
// first frame has been painted, what it holds resident once start-up is over and the page
// loaded (all of it, and the anonymous part: its own heap, not mapped files), its peak then,
// and its peak again once the tutorial overlay is put away and the whole window painted.
// VELMORA_BENCH_MAPS=1 makes each child list its resident memory by mapping on stderr.
// VELMORA_BENCH_FLOOR=1 measures, in the same runs, windows that build only what the first frame
// shows, and less (first_frame_floor.h), each against the bare window.
//
// The offscreen platform is always measured; with DISPLAY set (e.g. under
//   xvfb-run -a -s "-screen 0 1366x768x24" velmora_ui_bench)
// the xcb platform is measured too. The last-result page comes from a small server in the
// harness, or from VELMORA_BENCH_HOST (host:port of a running velmora-service).
#include "app/app_environment.h"
#include "app/app_state.h"
#include "first_frame_floor.h"
#include "ui/common/html_view.h"
#include "ui/main/main_window.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

#include <httplib.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

long long monotonicNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
        .count();
}

// A "Name:  1234 kB" line of /proc/self/status, in KiB; -1 when missing.
long statusKib(const char* name) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const QByteArray key = QByteArray(name) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key)) {
            return line.mid(key.size()).trimmed().split(' ').front().toLong();
        }
    }
    return -1;
}

long peakMemoryKib() {
    return statusKib("VmHWM");
}

// What the process holds at the moment: all resident pages, and the anonymous ones among them
// (its own heap and stacks, as opposed to the pages of mapped libraries, fonts and files).
struct Resident {
    long kib = -1;
    long anonymousKib = -1;
};

Resident residentNow() {
    return {statusKib("VmRSS"), statusKib("RssAnon")};
}

// With VELMORA_BENCH_MAPS set, the child also lists on stderr what its resident memory is made
// of, by mapping, largest first: where the megabytes of a window go.
void printResidentMappings() {
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly)) {
        return;
    }
    std::map<std::string, long> residentKib;
    std::string mapping;
    for (const QByteArray& line : smaps.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 5 && fields[0].contains('-') && !line.endsWith(':')) {
            mapping = fields.size() >= 6 ? fields[5].toStdString() : std::string("[anonymous]");
        } else if (line.startsWith("Rss:") && fields.size() >= 2) {
            residentKib[mapping] += fields[1].toLong();
        }
    }
    std::vector<std::pair<long, std::string>> sorted;
    for (const auto& [name, kib] : residentKib) {
        sorted.emplace_back(kib, name);
    }
    std::sort(sorted.rbegin(), sorted.rend());
    for (std::size_t i = 0; i < sorted.size() && i < 25; ++i) {
        std::fprintf(stderr, "%8ld KiB  %s\n", sorted[i].first, sorted[i].second.c_str());
    }
}

// ---- child side ------------------------------------------------------------------------

// Notes the end of the first frame: the first paint event starts a zero timer, which runs
// once the whole window has been painted and flushed.
class FirstFrame : public QObject {
public:
    explicit FirstFrame(std::function<void()> done) : m_done(std::move(done)) {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!m_seen && event->type() == QEvent::Paint && watched->isWidgetType()) {
            m_seen = true;
            qApp->removeEventFilter(this);
            QTimer::singleShot(0, this, m_done);
        }
        return false;
    }

private:
    std::function<void()> m_done;
    bool m_seen = false;
};

int runChild(const std::string& kind, const std::string& host, long long startedAt) {
    int argc = 1;
    char name[] = "velmora_ui_bench";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    QTemporaryDir documents;
    double paintMs = -1;
    std::unique_ptr<QMainWindow> window;
    velmora::AppState state;
    velmora::HtmlView* page = nullptr;

    velmora::MainWindow* mainWindow = nullptr;
    long startupPeakKib = -1;
    Resident startup;

    const auto report = [&] {
        std::printf("paint_ms=%.3f peak_kib=%ld open_kib=%ld rss_kib=%ld anon_kib=%ld\n", paintMs,
                    startupPeakKib, peakMemoryKib(), startup.kib, startup.anonymousKib);
        if (std::getenv("VELMORA_BENCH_MAPS") != nullptr) {
            printResidentMappings();
        }
        std::fflush(stdout);
        application.exit(0);
    };
    // The tutorial overlay covers most of the window at start; the controls under it are
    // painted when the member puts it away. That is measured too: the window as it is put away
    // (overlay hidden, designed width back) and painted whole.
    const auto putOverlayAway = [&] {
        startupPeakKib = peakMemoryKib();
        startup = residentNow();
        if (mainWindow == nullptr) {
            report();
            return;
        }
        mainWindow->controls().overlayPicture->hide();
        mainWindow->controls().overlayClickArea->hide();
        mainWindow->resize(state.savedWindowWidth, mainWindow->height());
        QTimer::singleShot(300, report);
    };
    // Memory is read once the page has arrived and the window has caught up with it.
    const auto afterPage = [&] { QTimer::singleShot(200, putOverlayAway); };
    FirstFrame firstFrame([&] {
        paintMs = (monotonicNanoseconds() - startedAt) / 1e6;
        if (page == nullptr || !page->isLoading()) {
            afterPage();
        } else {
            QObject::connect(page, &velmora::HtmlView::loadFinished, afterPage);
        }
    });

    if (kind == "main") {
        velmora::AppEnvironment environment = velmora::AppEnvironment::fromPlatform();
        environment.homeHost = host;
        environment.documentsFolder = documents.path();
        auto main = std::make_unique<velmora::MainWindow>(state, environment);
        page = main->controls().lastResultView;
        mainWindow = main.get();
        window = std::move(main);
    } else if (kind != "bare") {
        window = velmora::bench::firstFrameWindow(kind);
    } else {
        window = std::make_unique<QMainWindow>();
        window->resize(velmora::MainWindow::overlayWidth, velmora::MainWindow::designedHeight);
    }
    window->show();
    QTimer::singleShot(30'000, [&] { application.exit(1); });
    return application.exec();
}

// ---- harness side ----------------------------------------------------------------------

struct Sample {
    double paintMs;
    long peakKib;      // after start-up, the last-result page loaded
    long openPeakKib;  // and once the overlay is put away
    long residentKib;  // resident after start-up, the last-result page loaded
    long anonymousKib; // of which anonymous
};

std::optional<Sample> spawnChild(const char* self, const std::string& platform,
                                 const std::string& kind, const std::string& host) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (std::strncmp(*entry, "QT_QPA_PLATFORM=", 16) != 0) {
            environment.emplace_back(*entry);
        }
    }
    environment.push_back("QT_QPA_PLATFORM=" + platform);
    std::vector<char*> envp;
    for (std::string& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);

    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);

    const std::string startedAt = std::to_string(monotonicNanoseconds());
    std::string childFlag = "--child", kindArg = kind, hostArg = host, startArg = startedAt;
    std::string selfArg = self;
    char* argv[] = {selfArg.data(), childFlag.data(), kindArg.data(),
                    hostArg.data(), startArg.data(),  nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, self, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        return std::nullopt;
    }
    std::string output;
    char buffer[512];
    ssize_t got = 0;
    while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0) {
        output.append(buffer, static_cast<std::size_t>(got));
    }
    close(pipeEnds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    Sample sample{};
    const std::size_t line = output.find("paint_ms=");
    if (line == std::string::npos ||
        std::sscanf(output.c_str() + line,
                    "paint_ms=%lf peak_kib=%ld open_kib=%ld rss_kib=%ld anon_kib=%ld",
                    &sample.paintMs, &sample.peakKib, &sample.openPeakKib, &sample.residentKib,
                    &sample.anonymousKib) != 5) {
        return std::nullopt;
    }
    return sample;
}

template <typename T> T median(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Each figure's median on its own.
Sample medianOf(const std::vector<Sample>& samples) {
    const auto of = [&](auto field) {
        std::vector<std::decay_t<decltype(samples.front().*field)>> values;
        for (const Sample& sample : samples) {
            values.push_back(sample.*field);
        }
        return median(values);
    };
    return {of(&Sample::paintMs), of(&Sample::peakKib), of(&Sample::openPeakKib),
            of(&Sample::residentKib), of(&Sample::anonymousKib)};
}

double mib(long kib) {
    return kib / 1024.0;
}

double ratio(long a, long b) {
    return static_cast<double>(a) / static_cast<double>(b);
}

// A last-result page of the size and shape the service serves.
std::string lastResultPage() {
    std::string rows;
    for (int position = 1; position <= 7; ++position) {
        rows += "<tr><td rowspan=\"2\">第" + std::to_string(position) +
                "位</td><td>5</td><td><b style=\"color:red\">8</b></td></tr><tr><td colspan=\"2\" "
                "style=\"white-space:nowrap\">3 1 | 7 6 | 0 9 | 2 4 <b style=\"color:red\">5</b>"
                "</td></tr>";
    }
    return "<html><head><meta charset=\"utf-8\"><title>上期预测结果</title></head><body>"
           "<h3 style=\"color:#0088ff\">第26148期预测结果</h3><p>开奖号码：<b>5 9 8 5 9 7 8</b></p>"
           "<table border=\"1\" cellspacing=\"0\"><tr><th rowspan=\"2\">位</th><th>开奖</th>"
           "<th>精选</th></tr><tr><th colspan=\"2\">等级一至四</th></tr>" +
           rows + "</table><p>精选号命中 1 位。</p></body></html>";
}

int runHarness(const char* self, int runs) {
    httplib::Server server;
    const std::string page = lastResultPage();
    server.Get(R"(.*)", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content(page, "text/html; charset=utf-8");
    });
    std::string host;
    std::thread serverThread;
    if (const char* given = std::getenv("VELMORA_BENCH_HOST"); given != nullptr && *given != '\0') {
        host = given;
    } else {
        const int port = server.bind_to_any_port("127.0.0.1");
        serverThread = std::thread([&] { server.listen_after_bind(); });
        while (!server.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        host = "127.0.0.1:" + std::to_string(port);
    }

    std::vector<std::string> platforms{"offscreen"};
    if (const char* display = std::getenv("DISPLAY"); display != nullptr && *display != '\0') {
        platforms.emplace_back("xcb");
    }
    std::printf("%d runs each, page from %s; medians\n", runs, host.c_str());
    std::printf("%-10s %-13s %14s %9s %9s %9s %20s\n", "platform", "window", "first paint ms",
                "RSS MiB", "anon MiB", "peak MiB", "peak MiB, overlay off");
    for (const std::string& platform : platforms) {
        std::vector<std::string> kinds{"bare", "main"};
        if (std::getenv("VELMORA_BENCH_FLOOR") != nullptr) {
            kinds.insert(kinds.end(), std::begin(velmora::bench::floorKinds),
                         std::end(velmora::bench::floorKinds));
        }
        std::vector<std::vector<Sample>> samples(kinds.size());
        // Interleaved, so every kind sees the same machine load.
        for (int run = 0; run < runs; ++run) {
            for (std::size_t k = 0; k < kinds.size(); ++k) {
                if (const auto sample = spawnChild(self, platform, kinds[k], host)) {
                    samples[k].push_back(*sample);
                }
            }
        }
        std::vector<Sample> medians(kinds.size());
        for (std::size_t k = 0; k < kinds.size(); ++k) {
            if (samples[k].empty()) {
                std::printf("%-10s %-13s %14s\n", platform.c_str(), kinds[k].c_str(), "failed");
                continue;
            }
            medians[k] = medianOf(samples[k]);
            const Sample& m = medians[k];
            std::printf("%-10s %-13s %14.1f %9.1f %9.1f %9.1f %20.1f\n", platform.c_str(),
                        kinds[k].c_str(), m.paintMs, mib(m.residentKib), mib(m.anonymousKib),
                        mib(m.peakKib), mib(m.openPeakKib));
        }
        if (!samples[0].empty() && !samples[1].empty()) {
            std::printf("%-10s main/bare: first paint x%.2f, resident x%.2f, peak x%.2f; main "
                        "anonymous %.1f MiB (%zu and %zu runs)\n",
                        platform.c_str(), medians[1].paintMs / medians[0].paintMs,
                        ratio(medians[1].residentKib, medians[0].residentKib),
                        ratio(medians[1].peakKib, medians[0].peakKib), mib(medians[1].anonymousKib),
                        samples[0].size(), samples[1].size());
        }
        for (std::size_t k = 2; k < kinds.size(); ++k) {
            if (!samples[0].empty() && !samples[k].empty()) {
                std::printf("%-10s %s/bare: first paint x%.2f, resident x%.2f\n", platform.c_str(),
                            kinds[k].c_str(), medians[k].paintMs / medians[0].paintMs,
                            ratio(medians[k].residentKib, medians[0].residentKib));
            }
        }
    }
    if (serverThread.joinable()) {
        server.stop();
        serverThread.join();
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--child") == 0) {
        return runChild(argv[2], argv[3], std::atoll(argv[4]));
    }
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    return runHarness("/proc/self/exe", runs);
}
