// Throughput of the text routines on 1 MiB inputs, and the cost of fetchText against a bare
// libcurl GET of the same loopback URL, measured side by side in one run.
#include "net/http_client.h"
#include "net/request.h"
#include "protocol/encoding.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <thread>

namespace {

// Each generated input is this size, 1048576 bytes, so the bytes-per-second figures compare across
// routines.
constexpr std::size_t inputBytes = 1024 * 1024;

// Chinese and ASCII mixed the way service replies are: digits, separators, names.
std::string chineseReplyUtf8() {
    const std::string piece =
        "2024123*\xE4\xB8\xAD\xE6\x96\x87\xE4\xB8\x83\xE6\x98\x9F\xE5\xBD\xA9*1,2,3|";
    std::string text;
    while (text.size() + piece.size() <= inputBytes) {
        text += piece;
    }
    // Pads with 'x' to exactly inputBytes, because whole pieces leave a remainder.
    text.append(inputBytes - text.size(), 'x');
    return text;
}

std::string randomBytes() {
    // A fixed seed gives the same bytes on every run, so results compare between runs. Only the
    // low byte of each draw is kept.
    std::mt19937 generator(42);
    std::string bytes(inputBytes, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(generator() & 0xFF);
    }
    return bytes;
}

void utf8ToGbkThroughput(benchmark::State& state) {
    const std::string input = chineseReplyUtf8();
    for (auto _ : state) {
        benchmark::DoNotOptimize(velmora::utf8ToGbk(input));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}
BENCHMARK(utf8ToGbkThroughput)->Unit(benchmark::kMillisecond);

void base64EncodeThroughput(benchmark::State& state) {
    const std::string input = randomBytes();
    for (auto _ : state) {
        benchmark::DoNotOptimize(velmora::base64Encode(input));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}
BENCHMARK(base64EncodeThroughput)->Unit(benchmark::kMillisecond);

void base64DecodeThroughput(benchmark::State& state) {
    // Encodes 786432 random bytes, which give 786432 / 3 × 4 = 1048576 characters with no padding,
    // so the decoder reads a full 1 MiB.
    const std::string input = velmora::base64Encode(randomBytes().substr(0, inputBytes / 4 * 3));
    for (auto _ : state) {
        benchmark::DoNotOptimize(velmora::base64Decode(input));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}
BENCHMARK(base64DecodeThroughput)->Unit(benchmark::kMillisecond);

void splitTextThroughput(benchmark::State& state) {
    // Converts to GBK once, before the loop. substr only caps the text at inputBytes, and the
    // bytes counted are those of the converted text.
    const std::string input = velmora::utf8ToGbk(chineseReplyUtf8()).substr(0, inputBytes);
    for (auto _ : state) {
        benchmark::DoNotOptimize(velmora::splitText(input, '|'));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}
BENCHMARK(splitTextThroughput)->Unit(benchmark::kMillisecond);

std::string replyUrl;

void fetchTextOfReply(benchmark::State& state) {
    for (auto _ : state) {
        const velmora::Text reply = velmora::fetchText(replyUrl);
        // The server always sends 2048 bytes, so any other length means the fetch failed. The
        // break is needed to leave the loop after SkipWithError.
        if (reply.size() != 2048) {
            state.SkipWithError("fetchText failed");
            break;
        }
    }
}
// MinTime adds "/min_time:3.000" to the benchmark name, which main looks up. Changing the time
// here means changing that lookup too.
BENCHMARK(fetchTextOfReply)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

// The libcurl write callback. Returning the count received tells libcurl that all bytes were
// taken, while a smaller value would abort the transfer. libcurl passes 1 as the size, so the size
// argument is ignored.
size_t appendTo(char* data, size_t, size_t count, void* context) {
    static_cast<std::string*>(context)->append(data, count);
    return count;
}

bool bareCurlGet() {
    std::string reply;
    // Makes a new easy handle on each call and cleans it up before returning, so no handle carries
    // over between calls.
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, replyUrl.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendTo);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
    const CURLcode result = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    // Success needs both a completed transfer and the full 2048-byte body.
    return result == CURLE_OK && reply.size() == 2048;
}

void bareCurlGetOfReply(benchmark::State& state) {
    for (auto _ : state) {
        if (!bareCurlGet()) {
            state.SkipWithError("bare GET failed");
            break;
        }
    }
}
BENCHMARK(bareCurlGetOfReply)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

// The two fetches alternate within one loop, so a change in machine load hits both alike.
void fetchTextAgainstBareCurl(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    Clock::duration fetchTime{};
    Clock::duration bareTime{};
    for (auto _ : state) {
        // Each half is timed around its own call, and both durations are added before the failure
        // check.
        const auto start = Clock::now();
        const bool fetched = velmora::fetchText(replyUrl).size() == 2048;
        const auto middle = Clock::now();
        const bool bare = bareCurlGet();
        fetchTime += middle - start;
        bareTime += Clock::now() - middle;
        if (!fetched || !bare) {
            state.SkipWithError("a fetch failed");
            break;
        }
    }
    // Turns a summed duration into microseconds per iteration: 3 s over 10000 iterations gives
    // 300.
    const auto perIteration = [&](Clock::duration total) {
        return std::chrono::duration<double, std::micro>(total).count() /
               static_cast<double>(state.iterations());
    };
    state.counters["fetchText_us"] = perIteration(fetchTime);
    state.counters["bare_curl_us"] = perIteration(bareTime);
    // A ratio above 1 means fetchText took longer per call than the bare GET.
    state.counters["ratio"] = perIteration(fetchTime) / perIteration(bareTime);
}
BENCHMARK(fetchTextAgainstBareCurl)->Unit(benchmark::kMicrosecond)->MinTime(5.0);

// Keeps each benchmark's time per iteration to compare the two fetches at the end.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // Keeps only plain iteration runs that did not fail, skipping the aggregates.
            if (!run.error_occurred && run.run_type == Run::RT_Iteration) {
                // The adjusted time is in the run's unit, the multiplier turns it into seconds,
                // and 1e9 turns that into nanoseconds: 120 µs becomes 120 × 1e-6 × 1e9 = 120000.
                nanoseconds[run.benchmark_name()] =
                    run.GetAdjustedRealTime() * benchmark::GetTimeUnitMultiplier(run.time_unit) *
                    1e9;
            }
        }
        // The console output still appears as usual.
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> nanoseconds;
};

} // namespace

int main(int argc, char** argv) {
    // libcurl's global setup runs before any handle is made and is undone last, after the server
    // stops.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    httplib::Server server;
    const std::string reply(2048, 'r');
    // Sends the same 2048-byte body for every request, captured by reference. It lives until the
    // end of main, after the server has stopped.
    server.Get("/reply", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(reply, "text/plain");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    // The URL is set before any benchmark reads it.
    replyUrl = "http://127.0.0.1:" + std::to_string(port) + "/reply";

    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    // Looks up the two separate runs by their full names. The ratio is printed only if both ran
    // without error and the bare time is above zero.
    const auto fetch = reporter.nanoseconds.find("fetchTextOfReply/min_time:3.000");
    const auto bare = reporter.nanoseconds.find("bareCurlGetOfReply/min_time:3.000");
    if (fetch != reporter.nanoseconds.end() && bare != reporter.nanoseconds.end() &&
        bare->second > 0) {
        std::printf("fetchText / bare libcurl GET, run one after the other: %.3f (goal <= 1.10)\n",
                    fetch->second / bare->second);
    }
    // Stopping first lets listen_after_bind return, so the join can end.
    server.stop();
    serving.join();
    benchmark::Shutdown();
    curl_global_cleanup();
    return 0;
}
