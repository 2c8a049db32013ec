// Draw calls and triangles of one frame of the demo scene (portrait 1080 x 1920) for each
// quality preset, counted by the GL backend offscreen (exact figures; the time is llvmpipe's
// and only informative). Without GL the null renderer's culling counts are reported.
#include "app/RenderDemo.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/RenderPipelineAsset.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTarget.h"
#include "platform/ui/UiSystem.h"

#include <benchmark/benchmark.h>
#include <cstdlib>

namespace tp {
namespace {

RenderSystem& system() {
    static std::unique_ptr<RenderSystem> rs = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        Log::setQuiet(true);
        return RenderSystem::create(RenderSystem::Mode::Offscreen);
    }();
    return *rs;
}

void BM_DemoSceneFrame(benchmark::State& state) {
    RenderPipelineAsset* presets[3] = {&RenderPipelineAsset::low(), &RenderPipelineAsset::medium(),
                                       &RenderPipelineAsset::high()};
    RenderPipelineAsset::setCurrent(*presets[state.range(0)]);
    RenderSystem& rs = system();
    UiSystem ui(&rs);
    Scene scene;
    Input::instance().setScreenSize({1080, 1920});
    scene.addSystem(&rs);
    scene.addSystem(&ui);
    buildRenderDemo(scene);
    scene.runFrame(1.0f / 60.0f);
    RenderTarget target(1080, 1920);
    DrawList2D overlay;
    for (auto _ : state) {
        overlay.clear();
        ui.buildOverlay(overlay, {1080, 1920});
        rs.renderer().renderFrame(scene, {1080, 1920}, &overlay, &target);
        std::vector<uint8_t> px;
        rs.renderer().readPixels(target, px); // waits for the GPU so the time is the frame's
    }
    const RenderStats& s = rs.lastStats();
    state.SetLabel(rs.renderer().isNull() ? "null renderer (no GL)" : RenderPipelineAsset::current().name);
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["shadow_calls"] = s.shadowDrawCalls;
    state.counters["ui_calls"] = s.uiDrawCalls;
    state.counters["triangles"] = double(s.triangles);
    state.counters["renderers"] = s.visibleRenderers;
    state.counters["billboards"] = s.billboards;
    scene.removeSystem(&ui);
    scene.removeSystem(&rs);
}
BENCHMARK(BM_DemoSceneFrame)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
} // namespace tp

BENCHMARK_MAIN();
