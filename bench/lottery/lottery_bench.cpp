// How long the window takes to show what the service sent, next to the loopback fetch itself:
// the 36-month past-draw list (about 470 lines) and the recommendation grid with its labels.
// Run under QT_QPA_PLATFORM=offscreen (the default here) or under Xvfb with xcb.
#include "lottery/current_game_replies.h"
#include "lottery/lottery_panel.h"
#include "net/http_client.h"
#include "net/request.h"
#include "support/scripted_dialogs.h"
#include "support/test_environment.h"
#include "ui/main/main_window.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <memory>
#include <string>
#include <thread>

namespace velmora {
namespace {

// Three draws a week for 36 months.
constexpr int thirtySixMonthsOfDraws = 470;

// Builds 470 records of the form period*digits*status|, with periods counting up from 22001 to
// 22470.
std::string pastDrawReply() {
    std::string reply;
    for (int i = 0; i < thirtySixMonthsOfDraws; ++i) {
        // The value stays between 1000000 and 9999999, so it always has seven digits: i = 0 gives
        // 1000000 and i = 1 gives 1007919. substr(0, 7) therefore takes the whole number.
        const std::string digits = std::to_string(1000000 + (i * 7919) % 9000000);
        reply += std::to_string(22001 + i) + "*" + digits.substr(0, 7) + "*已开奖|";
    }
    return reply;
}

// Builds seven records, one per n, each with five "*"-separated fields, then one closing record of
// four seven-digit groups joined by "&".
std::string recommendationReply() {
    std::string reply;
    for (int n = 1; n <= 7; ++n) {
        const std::string d = std::to_string(n);
        // For n = 1 this appends "1*1*13 6*10 8 2*14 9 5 7|".
        reply += d + "*" + d + "*" + d + "3 6*" + d + "0 8 2*" + d + "4 9 5 7|";
    }
    return reply + "1234567&2345678&3456789&4567890|";
}

// The service on loopback, answering the two lottery requests.
class LoopbackService {
public:
    LoopbackService() {
        m_server.Get("/v2/games/current/recommendation",
                     [](const httplib::Request&, httplib::Response& response) {
                         // The current-game route answers every query with the same fixed reply
                         // from the test support.
                         response.set_content(std::string(testing::currentRecommendation),
                                              "application/json; charset=utf-8");
                     });
        // One route serves both original-game requests. A kz parameter selects the recommendation
        // reply and its absence selects the past-draw list; all other parameters are ignored.
        m_server.Get("/soft/qelvarin/php/index.php", [](const httplib::Request& request,
                                                        httplib::Response& response) {
            response.set_content(request.has_param("kz") ? recommendationReply() : pastDrawReply(),
                                 "text/plain; charset=utf-8");
        });
        // Binds a free loopback port chosen at run time, and keeps the port number for building
        // the URLs.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        // listen_after_bind blocks, so it runs on its own thread. The loop below waits until the
        // server is running, so no request is sent before it serves.
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running()) {
            std::this_thread::yield();
        }
    }
    ~LoopbackService() {
        // stop makes listen_after_bind return, and only then can join end the thread, so this
        // order is needed.
        m_server.stop();
        m_thread.join();
    }
    Text host() const { return "127.0.0.1:" + std::to_string(m_port); }
    Text pastDrawsUrl() const {
        return "http://" + host() + "/soft/qelvarin/php/index.php?zh=&mm=1&sc=36";
    }
    // The past-draw URL with kz=2 added, which the route above answers with the recommendation
    // reply.
    Text recommendationUrl() const { return pastDrawsUrl() + "&kz=2"; }
    Text currentGameRecommendationUrl() const {
        return "http://" + host() + "/v2/games/current/recommendation?library=36";
    }

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
};

struct Bench {
    LoopbackService service;
    testing::TestFolders folders;
    AppState state;
    // The window is declared after service and folders, so both already exist when it is built
    // from the service's host and the test folders. It is also destroyed before them.
    MainWindow window{state, testing::testEnvironment(folders, service.host()),
                      std::make_unique<testing::ScriptedDialogs>()};
    // Shows the window, fills the library selector once, and handles the events these queue before
    // any benchmark runs.
    Bench() {
        window.show();
        window.fillLibrarySelector();
        QApplication::processEvents();
    }
};

// Made in main, inside the QApplication's lifetime.
std::unique_ptr<Bench> theBench;

// Valid only between the make_unique and the reset in main.
Bench& bench() {
    return *theBench;
}

// Times the loopback fetch and decode alone, with no widget touched, as the baseline for the fill
// benchmarks.
void BM_LoopbackFetchPastDraws(benchmark::State& state) {
    const Text url = bench().service.pastDrawsUrl();
    for (auto _ : state) {
        benchmark::DoNotOptimize(decodeReply(fetchText(url)));
    }
}

void BM_FillPastDrawList470(benchmark::State& state) {
    Bench& b = bench();
    // Fetches the reply once outside the loop, so each iteration times only the filling of the
    // list.
    const Text reply = decodeReply(fetchText(b.service.pastDrawsUrl()));
    for (auto _ : state) {
        b.window.lottery()->showPastDraws(reply);
    }
    // Reports how many lines the list holds after the last fill.
    state.counters["lines"] = b.window.controls().pastDrawList->count();
}

// The same, then the window painted, as the member sees it.
void BM_FillPastDrawList470ThenPaint(benchmark::State& state) {
    Bench& b = bench();
    const Text reply = decodeReply(fetchText(b.service.pastDrawsUrl()));
    for (auto _ : state) {
        b.window.lottery()->showPastDraws(reply);
        // repaint paints at once instead of scheduling a paint, so the painting cost falls inside
        // the timed iteration.
        b.window.repaint();
    }
}

// The naive reading of "process pending messages after each item", for comparison.
void BM_FillPastDrawList470PumpEveryItem(benchmark::State& state) {
    Bench& b = bench();
    QListWidget* list = b.window.controls().pastDrawList;
    QStringList lines;
    // Builds the lines once, with the same count and period numbers as the loopback reply, so only
    // adding items and handling events are timed.
    for (int i = 0; i < thirtySixMonthsOfDraws; ++i) {
        lines << QStringLiteral("第%1期  1 2 3 4 5 6 7  已开奖").arg(22001 + i);
    }
    for (auto _ : state) {
        list->clear();
        for (const QString& line : lines) {
            list->addItem(line);
            // Handles events after every added item and leaves user input queued.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    }
}

void BM_FetchAndListPastDraws(benchmark::State& state) {
    Bench& b = bench();
    for (auto _ : state) {
        // The empty account and password "1" are the logged-out request values of LoginState. Each
        // iteration fetches over loopback and then fills the list.
        b.window.fetchPastDraws("", "1", "36");
    }
}

void BM_LoopbackFetchRecommendation(benchmark::State& state) {
    // The same measure as the past-draw baseline, for the recommendation reply.
    const Text url = bench().service.recommendationUrl();
    for (auto _ : state) {
        benchmark::DoNotOptimize(decodeReply(fetchText(url)));
    }
}

void BM_ReplyToGridAndLabels(benchmark::State& state) {
    Bench& b = bench();
    const Text reply = decodeReply(fetchText(b.service.recommendationUrl()));
    for (auto _ : state) {
        // DoNotOptimize keeps the result of showRecommendation from being discarded.
        benchmark::DoNotOptimize(b.window.lottery()->showRecommendation(reply));
    }
}

void BM_ReplyToGridAndLabelsThenPaint(benchmark::State& state) {
    Bench& b = bench();
    const Text reply = decodeReply(fetchText(b.service.recommendationUrl()));
    for (auto _ : state) {
        benchmark::DoNotOptimize(b.window.lottery()->showRecommendation(reply));
        b.window.repaint();
    }
}

// The current game's v2 reply to the same grid and labels, beside the original's in one run:
// JSON read, numbers written, the last position's wide cells fitted.
void BM_ReplyToGridAndLabelsCurrentGame(benchmark::State& state) {
    Bench& b = bench();
    // Unlike the original-game benchmarks, the body is passed on as fetched, without decodeReply.
    const Bytes body = fetchText(b.service.currentGameRecommendationUrl());
    for (auto _ : state) {
        benchmark::DoNotOptimize(b.window.lottery()->showGameRecommendation(body));
    }
}

void BM_ReplyToGridAndLabelsCurrentGameThenPaint(benchmark::State& state) {
    Bench& b = bench();
    const Bytes body = fetchText(b.service.currentGameRecommendationUrl());
    for (auto _ : state) {
        benchmark::DoNotOptimize(b.window.lottery()->showGameRecommendation(body));
        // Includes painting, as in the other ThenPaint variants.
        b.window.repaint();
    }
}

// The whole button press: waiting texts, fetch, grid, labels and the (scripted) success box.
void BM_RecommendButtonPress(benchmark::State& state) {
    Bench& b = bench();
    QPushButton* button = b.window.controls().recommendButton;
    for (auto _ : state) {
        // Each click runs the whole handler. The scripted dialogs answer the success box, so no
        // iteration waits for input.
        button->click();
    }
}

BENCHMARK(BM_LoopbackFetchPastDraws)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillPastDrawList470)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillPastDrawList470ThenPaint)->Unit(benchmark::kMillisecond);
// Fixed at three iterations instead of letting the library choose the count.
BENCHMARK(BM_FillPastDrawList470PumpEveryItem)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FetchAndListPastDraws)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoopbackFetchRecommendation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplyToGridAndLabels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplyToGridAndLabelsThenPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplyToGridAndLabelsCurrentGame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplyToGridAndLabelsCurrentGameThenPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecommendButtonPress)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace velmora

int main(int argc, char** argv) {
    // The platform has to be set before QApplication is built. A setting that already exists, such
    // as xcb under Xvfb, is kept.
    if (qgetenv("QT_QPA_PLATFORM").isEmpty()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    // QApplication is built first and removes the Qt options from argc and argv, so
    // benchmark::Initialize sees only the rest. Any argument it does not know then ends the run
    // with status 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    // The bench, with its server and window, is made after the application and released before it,
    // because the widgets need a live QApplication.
    velmora::theBench = std::make_unique<velmora::Bench>();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    velmora::theBench.reset();
    return 0;
}
