// Verifying the record: 1,000 entries parsed from a reply, checked against the commitments kept
// for them and scored against chance, beside the pieces it is made of (SHA-256 of the
// messages alone, reading the kept commitments from their SQLite file).
#include "protocol/encoding.h"
#include "protocol/record_reply.h"
#include "record/commitment_store.h"
#include "record/record_view.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace velmora {
namespace {

constexpr int entryCount = 1000;

std::string recommendationText(int seed) {
    std::string text;
    for (int p = 0; p < 7; ++p) {
        const auto d = [&](int k) { return std::to_string((seed + p + k) % 10); };
        text += d(0) + "*" + d(1) + " " + d(2) + "*" + d(3) + " " + d(4) + "*" + d(5) + " " + d(6) +
                "*" + d(7) + " " + d(8) + " " + d(9) + "|";
    }
    return text + "1234567&2345678&3456789&4567890";
}

struct Fixture {
    std::string reply = "zj*1*1000";
    ClientFacts facts;
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("velmora-record-bench-" + std::to_string(::getpid()));
    std::unique_ptr<CommitmentStore> store;

    Fixture() {
        facts.askedLibrary = 1;
        facts.arrivedAtUtc = 1'700'000'000;
        store = CommitmentStore::open((folder / "commitments.db").string());
        for (int i = 0; i < entryCount; ++i) {
            const std::string period = std::to_string(10000 + i);
            const std::string text = recommendationText(i);
            Nonce nonce{};
            nonce.fill(static_cast<std::uint8_t>(i));
            reply += "|" + period + "*2020-10-13T20:30:00+08:00*" + base64Encode(text) + "*" +
                     toHex(nonce.data(), nonce.size()) + "*" + std::to_string(1000000 + i * 7);
            const std::string digest = commitmentDigest(period, 1, text, nonce);
            facts.kept[period].push_back({digest, 0, text});
            (void)store->keep(period, 1, digest, 0, text);
        }
    }
    ~Fixture() {
        store.reset();
        std::filesystem::remove_all(folder);
    }
};

Fixture& fixture() {
    static Fixture instance;
    return instance;
}

// What the window does with a received record: parse, verify, score.
void BM_ParseVerifyAndScore1000(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        const auto record = parseRecordReply(f.reply);
        benchmark::DoNotOptimize(buildRecordView(*record, f.facts));
    }
}

void BM_VerifyAndScore1000(benchmark::State& state) {
    Fixture& f = fixture();
    const auto record = parseRecordReply(f.reply);
    int verified = 0;
    for (auto _ : state) {
        const RecordView view = buildRecordView(*record, f.facts);
        verified = view.verdictCounts[0];
    }
    state.counters["verified"] = verified;
}

void BM_Sha256Only1000(benchmark::State& state) {
    Fixture& f = fixture();
    const auto record = parseRecordReply(f.reply);
    for (auto _ : state) {
        for (const RecordEntry& entry : record->entries) {
            benchmark::DoNotOptimize(commitmentDigest(entry.period, 1, entry.text, entry.nonce));
        }
    }
}

void BM_ReadKeptCommitments1000(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.store->keptFor(1));
    }
}

BENCHMARK(BM_ParseVerifyAndScore1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VerifyAndScore1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sha256Only1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadKeptCommitments1000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace velmora

BENCHMARK_MAIN();
