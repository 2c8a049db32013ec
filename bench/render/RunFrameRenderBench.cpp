// One frame of a run of the whole game drawn by the GL backend offscreen at the default quality
// (portrait 1080 x 1920), at wanted level 0 and at level 7: draw calls and triangles pass by
// pass, and the time of drawing it (llvmpipe here, so the time is the CPU's). Each measured
// iteration runs one game frame untimed and then draws it, as a windowed game does, after
// enough drawn frames that what stands still is merged and what moves is not.
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/render/RenderSystem.h"
#include "platform/storage/Prefs.h"
#include "player/playerController.h"
#include "session/gameController.h"

#include "GameRig.h"

#include <benchmark/benchmark.h>
#include <cstdlib>

namespace tp {
namespace {

using bench::GameRig;

void runDrawn(benchmark::State& state, int level) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    Log::setQuiet(true);
    GameRig rig(bench::prepareSavedData(Prefs::Durability::Process, "tp_bench_render_run"));
    Input::instance().setScreenSize({1080, 1920});
    gameController* g = gameController::ggc;
    rig.frames(60);
    g->uiPlayGame();
    rig.frames(240);
    playerController* p = playerController::player;
    const float thresholds[] = {250.0f, 5000.0f, gameController::kLevel3Score, 25000.0f, 50000.0f, 100000.0f, 200000.0f};
    for (int l = 0; l < level; ++l) {
        p->smashing = true;
        g->increaseScore(thresholds[l] - g->score, glm::vec3(0.0f));
        rig.frames(180);
    }
    Input::instance().setJoystick(0.3f, 1.0f);
    std::vector<uint8_t> rgba;
    glm::ivec2 size;
    auto frame = [&] {
        p->smashing = level > 0;
        rig.frames(1);
    };
    for (int i = 0; i < 60; ++i) {
        frame();
        if (!rig.render->capture(*rig.scene, rgba, size)) return state.SkipWithError("no GL renderer here");
    }
    for (auto _ : state) {
        state.PauseTiming();
        frame();
        state.ResumeTiming();
        rig.render->capture(*rig.scene, rgba, size); // reads the pixels back: the GPU has finished
    }
    const RenderStats& s = rig.render->lastStats();
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["shadow_calls"] = s.shadowDrawCalls;
    state.counters["scene_calls"] = s.drawCalls - s.shadowDrawCalls - s.uiDrawCalls;
    state.counters["ui_calls"] = s.uiDrawCalls;
    state.counters["triangles"] = double(s.triangles);
    state.counters["shadow_triangles"] = double(s.shadowTriangles);
    state.counters["scene_triangles"] = double(s.triangles - s.shadowTriangles - s.uiTriangles);
    state.counters["ui_triangles"] = double(s.uiTriangles);
    state.counters["renderers"] = s.visibleRenderers;
    state.counters["level"] = g->wanted_level;
    if (!g->gameActive) state.SkipWithError(("the run ended: " + g->last_death).c_str());
}

void BM_RunFrameDrawnWantedLevel0(benchmark::State& state) { runDrawn(state, 0); }
BENCHMARK(BM_RunFrameDrawnWantedLevel0)->Unit(benchmark::kMillisecond)->Iterations(60);

void BM_RunFrameDrawnWantedLevel7(benchmark::State& state) { runDrawn(state, 7); }
BENCHMARK(BM_RunFrameDrawnWantedLevel7)->Unit(benchmark::kMillisecond)->Iterations(60);

} // namespace
} // namespace tp

BENCHMARK_MAIN();
