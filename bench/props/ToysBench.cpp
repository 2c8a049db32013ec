// What the park's toys cost on their own: the shipped park's balls, goals, basket and bowling
// lane on a ground slab in a real physics world, one frame at a time, resting and with every
// ball rolling (kicked again every 2 s). Heap allocations per frame are counted.
#include "park/world/ParkLayout.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "props/ToyPrefabs.h"
#include "props/bouncerController.h"
#include "session/gameController.h"

#include "CountingAllocator.h"

#include <benchmark/benchmark.h>
#include <cstdlib>

using namespace tp;

namespace {

struct ToysRig {
    Scene scene;
    PhysicsWorld physics{scene};
    std::vector<bouncerController*> balls;

    ToysRig() {
        Time::reset();
        scene.addSystem(&physics);
        SceneObject& g = scene.createObject("gameController", nullptr, false);
        gameController::ggc = &g.addComponent<gameController>();
        gameController::ggc->gameActive = true;
        SceneObject& ground = scene.createObject("Ground");
        ground.setTag("Ground");
        ground.transform().setPosition({0, -0.5f, 0});
        ground.addComponent<BoxCollider>().setSize({140, 1, 140});
        ParkLayout park;
        std::string error;
        if (!loadParkLayout(TP_ASSETS_DIR "/park.json", park, error)) std::abort();
        SceneObject& root = scene.createObject("Placements");
        placeToys(scene, root, park);
        root.getComponentsInChildren(balls);
    }
    ~ToysRig() { gameController::ggc = nullptr; }
};

void measure(benchmark::State& state, bool rolling) {
    ToysRig rig;
    // Warm-up, with one kick of every ball when they are to roll: the routine frames of the
    // balls' first kicks come from the heap once and are reused by the pool from then on.
    if (rolling)
        for (bouncerController* b : rig.balls) b->startMoving();
    for (int i = 0; i < 300; ++i) rig.scene.runFrame(1.0f / 60.0f);
    long frame = 0;
    const long before = bench::allocationCount();
    for (auto _ : state) {
        if (rolling && frame % 120 == 0)
            for (bouncerController* b : rig.balls) b->startMoving();
        rig.scene.runFrame(1.0f / 60.0f);
        ++frame;
    }
    state.counters["allocs_per_frame"] = double(bench::allocationCount() - before) / double(frame);
    state.counters["balls"] = double(rig.balls.size());
}

void BM_ToysResting(benchmark::State& state) {
    measure(state, false);
}
BENCHMARK(BM_ToysResting)->Unit(benchmark::kMicrosecond)->Iterations(1200);

void BM_ToysRolling(benchmark::State& state) {
    measure(state, true);
}
BENCHMARK(BM_ToysRolling)->Unit(benchmark::kMicrosecond)->Iterations(1200);

} // namespace

int main(int argc, char** argv) {
    Log::setQuiet(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
