// The character's look: what building it costs at start-up (painting every layer, generating
// every model), what dressing one character costs, and what a fully dressed game character
// (hat, hair, mustache, face paint with its extra model) adds to a run frame: time, heap
// allocations and draw calls (counted by the GL backend offscreen when it is there).
#include "customize/WardrobeCatalogue.h"
#include "park/world/CharacterLook.h"
#include "park/world/PlayerCharacter.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "session/gameController.h"
#include "CountingAllocator.h"
#include "GameRig.h"

#include <benchmark/benchmark.h>
#include <cstdlib>

using namespace tp;
using bench::GameRig;
using bench::prepareSavedData;

namespace {

const WardrobeCatalogue& catalogue() {
    static const WardrobeCatalogue cat = [] {
        WardrobeCatalogue c;
        std::string error;
        if (!loadWardrobeCatalogue(assetsFolder() + "/wardrobe.json", c, error)) std::abort();
        return c;
    }();
    return cat;
}

void BM_BuildCharacterLook(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(buildCharacterLook(catalogue()));
}
BENCHMARK(BM_BuildCharacterLook)->Unit(benchmark::kMillisecond)->Iterations(10);

// One character made and dressed with every item's object (all switched off but the hair).
void BM_MakeAndDressCharacter(benchmark::State& state) {
    Log::setQuiet(true);
    const CharacterLook look = buildCharacterLook(catalogue());
    for (auto _ : state) {
        Scene scene;
        PlayerCharacterDef def;
        def.playable = false;
        def.body = look.body;
        PlayerCharacter c = makePlayerCharacter(scene, nullptr, def);
        benchmark::DoNotOptimize(dressCharacter(scene, c, look));
    }
}
BENCHMARK(BM_MakeAndDressCharacter)->Unit(benchmark::kMicrosecond)->Iterations(50);

SceneObject* descendant(SceneObject& root, std::string_view name) {
    if (root.name() == name) return &root;
    for (SceneObject* c : root.children())
        if (SceneObject* found = descendant(*c, name)) return found;
    return nullptr;
}

// A run in the empty park, the character running round; dressed: a cowboy hat, curls, a
// walrus mustache and the clown's face paint with its nose.
void runFrame(benchmark::State& state, bool dressed) {
    Log::setQuiet(true);
    const std::string cache = prepareSavedData();
    GameRig rig(cache, bench::parkWithout({"props", "people", "animals"}, "tp_bench_character_park.json"));
    rig.frames(1);
    gameController::ggc->uiPlayGame();
    rig.frames(240);
    SceneObject& hero = *gameController::ggc->game_character;
    if (dressed) {
        for (const char* worn : {"hat_COWBOY", "hair_CURLS", "mustache_WALRUS", "facepaint_extra_CLOWN"})
            if (SceneObject* o = descendant(hero, worn)) o->setActive(true);
        if (SceneObject* o = descendant(hero, "hair_DEFAULT")) o->setActive(false);
    }
    Input::instance().setJoystick(1.0f, 0.6f);
    rig.frames(120);
    std::vector<uint8_t> px;
    glm::ivec2 size;
    const bool drawn = rig.render->capture(*rig.scene, px, size);
    const long before = bench::allocationCount();
    long n = 0;
    for (auto _ : state) {
        rig.scene->runFrame(1.0f / 60.0f);
        ++n;
    }
    state.counters["allocs_per_frame"] = double(bench::allocationCount() - before) / double(n);
    if (drawn) state.counters["draw_calls"] = rig.render->lastStats().drawCalls;
    if (!gameController::ggc->gameActive) state.SkipWithError("the run ended");
}

void BM_RunFramePlainCharacter(benchmark::State& state) { runFrame(state, false); }
BENCHMARK(BM_RunFramePlainCharacter)->Unit(benchmark::kMicrosecond)->Iterations(600);
void BM_RunFrameDressedCharacter(benchmark::State& state) { runFrame(state, true); }
BENCHMARK(BM_RunFrameDressedCharacter)->Unit(benchmark::kMicrosecond)->Iterations(600);

} // namespace

BENCHMARK_MAIN();
