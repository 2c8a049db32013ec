// Preference store costs: a durable write at each durability level, and reads. The store lives in
// a folder on the same disk as the working directory (not a RAM disk), so flushes are real.
#include "platform/core/Log.h"
#include "platform/storage/Prefs.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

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

void BM_PrefsSetInt(benchmark::State& state) {
    BenchFolder folder;
    tp::Prefs prefs;
    if (!prefs.openFile(folder.file(), durabilityOf(state))) state.SkipWithError("cannot open store");
    std::int32_t value = 0;
    for (auto _ : state)
        if (!prefs.setInt("thumpalong_settings_audio_volume", ++value)) state.SkipWithError("write failed");
    state.SetLabel(state.range(0) ? "synchronous=FULL" : "synchronous=NORMAL");
}
BENCHMARK(BM_PrefsSetInt)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The composed daily-objective keys: a new key per write, so the table keeps growing.
void BM_PrefsSetStringNewKeys(benchmark::State& state) {
    BenchFolder folder;
    tp::Prefs prefs;
    if (!prefs.openFile(folder.file(), durabilityOf(state))) state.SkipWithError("cannot open store");
    int n = 0;
    for (auto _ : state) {
        const std::string key = "tp_daily_objective_1_2026/" + std::to_string(++n);
        if (!prefs.setString(key, "trashcan")) state.SkipWithError("write failed");
    }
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
    if (!prefs.openFile(folder.file(), tp::Prefs::Durability::Process)) state.SkipWithError("cannot open store");
    fill(prefs);
    for (auto _ : state) benchmark::DoNotOptimize(prefs.getInt("TP_player_highscore"));
}
BENCHMARK(BM_PrefsGetInt)->Unit(benchmark::kNanosecond);

void BM_PrefsGetString(benchmark::State& state) {
    BenchFolder folder;
    tp::Prefs prefs;
    if (!prefs.openFile(folder.file(), tp::Prefs::Durability::Process)) state.SkipWithError("cannot open store");
    fill(prefs);
    for (auto _ : state) benchmark::DoNotOptimize(prefs.getString("TP_player_name"));
}
BENCHMARK(BM_PrefsGetString)->Unit(benchmark::kNanosecond);

void BM_PrefsGetMissing(benchmark::State& state) {
    BenchFolder folder;
    tp::Prefs prefs;
    if (!prefs.openFile(folder.file(), tp::Prefs::Durability::Process)) state.SkipWithError("cannot open store");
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
