// Run rewards in the whole game: heap allocations in the frames of the game-over statistics
// sequence once a first sequence has run (titles, XP bar, level-ups with their unlock screens),
// what the wallet's saved writes and its rolling counter cost a frame with the store as
// durable as the app opens it, and what the wardrobe's catalogue and icons cost at start-up.
#include "CountingAllocator.h"
#include "GameRig.h"

#include "customize/WardrobeCatalogue.h"
#include "park/screens/ItemIcons.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "progression/progressController.h"
#include "session/gameController.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

using namespace tp;
using bench::GameRig;

// Set during the frames counted; a debugger can stop on operator new while it is set.
bool g_measuring = false;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Sequence {
    long frames = 0, allocations = 0, worstFrame = 0, levelUps = 0;
    long afterOpening = 0; // from the frame the game-over screen shows (the score's submission is done)
};

// Ends a run with every title and enough XP for a level-up, then plays frames until the
// try-again button shows, closing each unlock screen half a second after it opens.
Sequence playSequence(GameRig& rig, bool first) {
    gameController* g = gameController::ggc;
    progressController* p = progressController::pgc;
    if (first)
        g->uiPlayGame();
    else
        g->tryAgain();
    rig.frames(180);
    const int missing = progressController::xpNeeded(p->player_lvl) - p->xp;
    p->objects_destroyed = missing / 2 + 5;
    p->candy_collected = 12;
    p->missions_completed = 1;
    p->stunts_performed = 2;
    g->score = 900.0f;
    g->GameOver("water");
    Sequence s;
    int unlockShownFor = 0;
    for (int i = 0; i < 60 * 40 && !(p->try_again_btn && p->try_again_btn->activeSelf()); ++i) {
        const long before = bench::allocationCount();
        g_measuring = !first;
        if (p->unlock_screen && p->unlock_screen->activeSelf() && ++unlockShownFor == 30) {
            p->hideUnlockScreen();
            ++s.levelUps;
            unlockShownFor = 0;
        }
        rig.scene->runFrame(kFrame);
        g_measuring = false;
        const long allocs = bench::allocationCount() - before;
        s.allocations += allocs;
        if (g->go_screen && g->go_screen->activeSelf()) s.afterOpening += allocs;
        s.worstFrame = std::max(s.worstFrame, allocs);
        ++s.frames;
    }
    return s;
}

void BM_StatisticsSequenceFrames(benchmark::State& state) {
    GameRig rig(bench::prepareSavedData(Prefs::Durability::Process, "tp_bench_progress"),
                bench::parkWithout({"props", "people", "animals"}, "tp_bench_progress_park.json"));
    rig.frames(1);
    playSequence(rig, true); // the first sequence fills the routine pool and the label buffers
    Sequence total;
    for (auto _ : state) {
        const Sequence s = playSequence(rig, false);
        total.frames += s.frames;
        total.allocations += s.allocations;
        total.afterOpening += s.afterOpening;
        total.worstFrame = std::max(total.worstFrame, s.worstFrame);
        total.levelUps += s.levelUps;
    }
    state.counters["frames"] = double(total.frames);
    state.counters["allocs_in_sequence_frames"] = double(total.allocations);
    state.counters["allocs_once_the_screen_shows"] = double(total.afterOpening);
    state.counters["worst_frame_allocs"] = double(total.worstFrame);
    state.counters["level_ups"] = double(total.levelUps);
    if (!progressController::pgc->try_again_btn->activeSelf())
        state.SkipWithError("the sequence did not end");
}
BENCHMARK(BM_StatisticsSequenceFrames)->Unit(benchmark::kMillisecond)->Iterations(3);

double percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(q * double(v.size())))];
}

// Home screen frames: one candy into the wallet every frame (each a durable write and a new
// counter), against the same frames without.
void BM_WalletWritesPerFrame(benchmark::State& state) {
    GameRig rig(bench::prepareSavedData(Prefs::Durability::Power, "tp_bench_wallet"),
                bench::parkWithout({"props", "people", "animals"}, "tp_bench_progress_park.json"));
    rig.frames(30);
    progressController* p = progressController::pgc;
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    std::vector<double> writes, withWrite, without;
    for (auto _ : state) {
        auto t0 = Clock::now();
        rig.scene->runFrame(kFrame);
        without.push_back(ms(Clock::now() - t0));
        t0 = Clock::now();
        p->increaseCandy(1);
        const auto t1 = Clock::now();
        rig.scene->runFrame(kFrame);
        writes.push_back(ms(t1 - t0));
        withWrite.push_back(ms(Clock::now() - t0));
    }
    state.counters["write_p50_ms"] = percentile(writes, 0.5);
    state.counters["write_p99_ms"] = percentile(writes, 0.99);
    state.counters["write_max_ms"] = percentile(writes, 1.0);
    state.counters["frame_with_write_p99_ms"] = percentile(withWrite, 0.99);
    state.counters["frame_without_p99_ms"] = percentile(without, 0.99);
    if (Prefs::instance().getInt(prefKeys::candy_wallet) != p->candy_collected_total)
        state.SkipWithError("not saved");
}
BENCHMARK(BM_WalletWritesPerFrame)->Unit(benchmark::kMillisecond)->Iterations(600);

// The wardrobe's catalogue loaded at start-up, and every item's icon painted (as the wardrobe
// screen will want them; the game paints each when first shown).
void BM_WardrobeCatalogueAndIcons(benchmark::State& state) {
    size_t icons = 0;
    for (auto _ : state) {
        WardrobeCatalogue cat;
        std::string error;
        if (!loadWardrobeCatalogue(assetsFolder() + "/wardrobe.json", cat, error)) state.SkipWithError(error.c_str());
        icons = 0;
        for (size_t g = 0; g < cat.grids.size(); ++g)
            for (const WardrobeItemDef& d : cat.grids[g]) {
                benchmark::DoNotOptimize(ItemIcons::item(d.kind, d.id, glm::vec4(1.0f)));
                ++icons;
            }
    }
    state.counters["icons"] = double(icons);
}
BENCHMARK(BM_WardrobeCatalogueAndIcons)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    Log::setQuiet(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
