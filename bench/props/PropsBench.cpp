// What the park's stunt props cost a frame on their own: every seesaw (with its child), jump
// pad, ring, stunt arch and capsule of the shipped park and the edge markers of its marked
// places, standing ready in a scene with real physics, animation and UI, seen by a camera that
// turns round (so markers switch between arrow and pin). Measured against the same scene
// without them; heap allocations per steady frame are counted.
#include "CountingAllocator.h"

#include "park/world/ParkLayout.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "props/StuntPrefabs.h"
#include "session/gameController.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

using namespace tp;

namespace {

struct PropsRig {
    std::unique_ptr<Scene> scene = std::make_unique<Scene>();
    std::unique_ptr<PhysicsWorld> physics = std::make_unique<PhysicsWorld>(*scene);
    AnimationSystem animation;
    UiSystem ui;
    Camera* camera = nullptr;

    explicit PropsRig(bool withProps) {
        Time::reset();
        Input::instance().setScreenSize({1080, 1920});
        scene->addSystem(physics.get());
        scene->addSystem(&animation);
        scene->addSystem(&ui);
        SceneObject& ground = scene->createObject("Ground");
        ground.setTag("Ground");
        ground.transform().setPosition({0, -0.5f, 0});
        ground.addComponent<BoxCollider>().setSize({200, 1, 200});
        SceneObject& cam = scene->createObject("Camera");
        cam.setTag("MainCamera");
        cam.transform().setPosition({0, 6, 0});
        camera = &cam.addComponent<Camera>();
        SceneObject& canvas = scene->createObject("GameCanvas");
        canvas.addComponent<Canvas>();
        canvas.addComponent<RectTransform>();
        gameController& ggc = scene->createObject("GameController", nullptr, false).addComponent<gameController>();
        ggc.gameui_screen = &canvas;
        if (!withProps) return;
        ParkLayout park;
        std::string error;
        if (!loadParkLayout(TP_ASSETS_DIR "/park.json", park, error)) std::abort();
        SceneObject& world = scene->createObject("GameWorld");
        makeTargetMarkers(*scene, ggc, placeStuntProps(*scene, world, park.stunts));
    }
    ~PropsRig() {
        scene.reset();
        physics.reset();
    }
    void frame() {
        camera->transform().rotate({0.0f, 0.5f, 0.0f});
        scene->runFrame(1.0f / 60.0f);
    }
};

void runFrames(benchmark::State& state, bool withProps) {
    PropsRig rig(withProps);
    for (int i = 0; i < 120; ++i) rig.frame();
    const long before = bench::allocationCount();
    long n = 0;
    for (auto _ : state) {
        rig.frame();
        ++n;
    }
    state.counters["allocs_per_frame"] = double(bench::allocationCount() - before) / double(n);
}

void BM_FrameWithStuntProps(benchmark::State& state) { runFrames(state, true); }
BENCHMARK(BM_FrameWithStuntProps)->Unit(benchmark::kMicrosecond)->Iterations(3000)->Repetitions(5);

void BM_FrameWithoutStuntProps(benchmark::State& state) { runFrames(state, false); }
BENCHMARK(BM_FrameWithoutStuntProps)->Unit(benchmark::kMicrosecond)->Iterations(3000)->Repetitions(5);

} // namespace

int main(int argc, char** argv) {
    Log::setQuiet(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
