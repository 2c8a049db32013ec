// Preference store costs: a durable write at each durability level, and reads. The store lives in
// a folder on the same disk as the working directory (not a RAM disk), so flushes are real.
#include "platform/storage/Files.h"
#include "platform/storage/Prefs.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class BenchFolder {
public:
    BenchFolder() {
        const char* base = std::getenv("TP_BENCH_DIR");
        std::string pattern = std::string(base ? base : ".") + "/bench_storage_XXXXXX";
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~BenchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::string file() const { return path_ + "/prefs.db"; }

private:
    std::string path_;
};

tp::Prefs::Durability durabilityOf(const benchmark::State& state) {
    return state.range(0) ? tp::Prefs::Durability::Power : tp::Prefs::Durability::Process;
}

// The budget is per write, so the tail matters as much as the mean: checkpoints of the journal
// land on single writes.
class Latencies {
public:
    void add(std::chrono::steady_clock::duration d) {
        samples_.push_back(std::chrono::duration<double, std::micro>(d).count());
    }
    void report(benchmark::State& state) {
        if (samples_.empty()) return;
        std::sort(samples_.begin(), samples_.end());
        state.counters["p50_us"] = samples_[samples_.size() / 2];
        state.counters["p99_us"] = samples_[samples_.size() * 99 / 100];
        state.counters["max_us"] = samples_.back();
    }

private:
    std::vector<double> samples_;
};

void BM_PrefsSetInt(benchmark::State& state) {
    BenchFolder folder;
    tp::Prefs prefs;
    if (!prefs.openFile(folder.file(), durabilityOf(state))) state.SkipWithError("cannot open store");
    std::int32_t value = 0;
    Latencies latencies;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!prefs.setInt("thumpalong_settings_audio_volume", ++value)) state.SkipWithError("write failed");
        latencies.add(std::chrono::steady_clock::now() - start);
    }
    latencies.report(state);
    state.SetLabel(state.range(0) ? "synchronous=FULL" : "synchronous=NORMAL");
}
BENCHMARK(BM_PrefsSetInt)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The composed daily-objective keys: a new key per write, so the table keeps growing.
void BM_PrefsSetStringNewKeys(benchmark::State& state) {
    BenchFolder folder;
    tp::Prefs prefs;
    if (!prefs.openFile(folder.file(), durabilityOf(state))) state.SkipWithError("cannot open store");
    int n = 0;
    Latencies latencies;
    for (auto _ : state) {
        const std::string key = "tp_daily_objective_1_2026/" + std::to_string(++n);
        const auto start = std::chrono::steady_clock::now();
        if (!prefs.setString(key, "trashcan")) state.SkipWithError("write failed");
        latencies.add(std::chrono::steady_clock::now() - start);
    }
    latencies.report(state);
    state.SetLabel(state.range(0) ? "synchronous=FULL" : "synchronous=NORMAL");
}
BENCHMARK(BM_PrefsSetStringNewKeys)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Reads from a store of the size a long-played install reaches (a few thousand keys).
void fill(tp::Prefs& prefs) {
    for (int i = 0; i < 3000; ++i) prefs.setInt("shirt_item_ITEM" + std::to_string(i) + "_unlocked", 1);
    prefs.setInt("TP_player_highscore", 98765);
    prefs.setString("TP_player_name", "PLAYER1234");
}

void BM_PrefsGetInt(benchmark::State& state) {
    BenchFolder folder;
    tp::Prefs prefs;
    if (!prefs.openFile(folder.file(), tp::Prefs::Durability::Process))
        state.SkipWithError("cannot open store");
    fill(prefs);
    for (auto _ : state) benchmark::DoNotOptimize(prefs.getInt("TP_player_highscore"));
}
BENCHMARK(BM_PrefsGetInt)->Unit(benchmark::kNanosecond);

void BM_PrefsGetString(benchmark::State& state) {
    BenchFolder folder;
    tp::Prefs prefs;
    if (!prefs.openFile(folder.file(), tp::Prefs::Durability::Process))
        state.SkipWithError("cannot open store");
    fill(prefs);
    for (auto _ : state) benchmark::DoNotOptimize(prefs.getString("TP_player_name"));
}
BENCHMARK(BM_PrefsGetString)->Unit(benchmark::kNanosecond);

void BM_PrefsGetMissing(benchmark::State& state) {
    BenchFolder folder;
    tp::Prefs prefs;
    if (!prefs.openFile(folder.file(), tp::Prefs::Durability::Process))
        state.SkipWithError("cannot open store");
    fill(prefs);
    for (auto _ : state) benchmark::DoNotOptimize(prefs.getInt("tp_tutorial_capsule"));
}
BENCHMARK(BM_PrefsGetMissing)->Unit(benchmark::kNanosecond);

// Start-up: opening an existing store (integrity check included).
void BM_PrefsOpen(benchmark::State& state) {
    BenchFolder folder;
    {
        tp::Prefs prefs;
        prefs.openFile(folder.file(), tp::Prefs::Durability::Process);
        fill(prefs);
    }
    for (auto _ : state) {
        tp::Prefs prefs;
        benchmark::DoNotOptimize(prefs.openFile(folder.file(), tp::Prefs::Durability::Power));
    }
}
BENCHMARK(BM_PrefsOpen)->Unit(benchmark::kMicrosecond);

} // namespace

namespace {

// Saving the character picture for sharing: an atomic replace of a file of typical PNG size.
void BM_FilesWriteAtomic(benchmark::State& state) {
    BenchFolder folder;
    const std::string bytes(static_cast<std::size_t>(state.range(0)), 'p');
    const std::string path = folder.file() + ".png";
    for (auto _ : state)
        if (!tp::Files::writeFileAtomic(path, bytes)) state.SkipWithError("write failed");
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FilesWriteAtomic)->Arg(200 << 10)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
