// The wardrobe in the whole game: what opening it costs (the outfit applied to both characters,
// the shirts tab refreshed and its equipped item selected, then the first frame drawn with it),
// and what switching the previewed item costs (a tap on a tile: the detail panel, both
// characters and the tab's buttons).
#include "GameRig.h"

#include "customize/customizeController.h"
#include "customize/unlockItem.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "session/gameController.h"

#include <benchmark/benchmark.h>

using namespace tp;
using bench::GameRig;

namespace {

GameRig& rig() {
    static GameRig r(bench::prepareSavedData(Prefs::Durability::Process, "tp_bench_wardrobe"),
                     bench::parkWithout({"props", "people", "animals"}, "tp_bench_wardrobe_park.json"));
    static bool warm = false;
    if (!warm) {
        r.frames(2);
        warm = true;
    }
    return r;
}

void BM_OpenWardrobe(benchmark::State& state) {
    GameRig& r = rig();
    gameController* g = gameController::ggc;
    customizeController* cc = customizeController::cc;
    for (auto _ : state) {
        g->current_menu = "customize";
        if (g->customize_screen) g->customize_screen->setActive(true);
        cc->checkEquipeditems();
        cc->resetContainers();
        r.scene->runFrame(1.0f / 60.0f);
        state.PauseTiming();
        if (g->customize_screen) g->customize_screen->setActive(false);
        g->current_menu = "home";
        r.scene->runFrame(1.0f / 60.0f);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenWardrobe)->Unit(benchmark::kMillisecond);

void BM_SwitchItem(benchmark::State& state) {
    GameRig& r = rig();
    gameController* g = gameController::ggc;
    customizeController* cc = customizeController::cc;
    g->current_menu = "customize";
    if (g->customize_screen) g->customize_screen->setActive(true);
    cc->resetContainers();
    cc->moveHandle(3); // hats: the largest tab, and each hat also decides the hair
    r.frames(2);
    size_t i = 0;
    for (auto _ : state) {
        unlockItem* item = cc->hat_btns[i++ % cc->hat_btns.size()];
        item->showItem();
    }
}
BENCHMARK(BM_SwitchItem)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    Log::setQuiet(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
