// Set TRAP_HIT=1 to abort on the first allocation made by a break (run under a debugger).
// Breaking destructible objects: 20 trees of 12 loose parts each broken in one frame, then the
// frame's physics step that throws the parts. Reports the allocations made by the breaks
// themselves (hits) and by the step that follows.
#include "CountingAllocator.h"

#include "actors/DestructiblePrefabs.h"
#include "actors/enemyHumanController.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "progression/progressController.h"
#include "session/gameController.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kObjects = 20;
constexpr float kFrame = 0.02f; // one fixed step per frame

struct Park {
    tp::Scene scene;
    tp::PhysicsWorld physics{scene};
    std::vector<enemyHumanController*> trees;

    explicit Park(bool services) {
        tp::Log::setQuiet(true);
        tp::Time::reset();
        scene.addSystem(&physics);
        if (services) {
            tp::SceneObject& g = scene.createObject("gameController", nullptr, false);
            gameController::ggc = &g.addComponent<gameController>();
            gameController::ggc->gameActive = true;
            progressController::pgc = &g.addComponent<progressController>();
        }
        tp::SceneObject& ground = scene.createObject("Ground");
        ground.transform().setPosition({0, -0.5f, 0});
        ground.addComponent<tp::BoxCollider>().setSize({200, 1, 200});
        for (int i = 0; i < kObjects; ++i)
            trees.push_back(
                makeDestructible(scene, nullptr, "tree", {float(i % 5) * 8.0f, 0, float(i / 5) * 8.0f}));
        scene.runFrame(kFrame);
        breakAll(); // the first break of each builds whatever the physics keeps per body
        scene.runFrame(kFrame);
        resetAll();
    }
    ~Park() {
        gameController::ggc = nullptr;
        progressController::pgc = nullptr;
    }
    void breakAll() {
        for (enemyHumanController* t : trees)
            t->destroyObject(t->transform().position() + glm::vec3(-1, 1, 0), "Player");
    }
    void resetAll() {
        for (enemyHumanController* t : trees) t->resetObject();
        scene.runFrame(kFrame);
    }
};

struct FrameCounts {
    long hitAllocs = 0, stepAllocs = 0;
    double hitSeconds = 0.0;
};

// The measured frame, kept out of line so that an instruction count can be taken of it alone:
// valgrind --tool=callgrind --toggle-collect='*breakAndStep*'
[[gnu::noinline]] void breakAndStep(Park& park, FrameCounts& counts) {
    const long a0 = bench::allocationCount();
    const auto t0 = std::chrono::steady_clock::now();
    bench::g_trapAllocations = std::getenv("TRAP_HIT") != nullptr;
    park.breakAll();
    bench::g_trapAllocations = false;
    counts.hitSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const long a1 = bench::allocationCount();
    park.scene.runFrame(kFrame);
    const long a2 = bench::allocationCount();
    counts.hitAllocs += a1 - a0;
    counts.stepAllocs += a2 - a1;
}

void run(benchmark::State& state, bool services) {
    Park park(services);
    FrameCounts counts;
    long hits = 0, frames = 0;
    for (auto _ : state) {
        breakAndStep(park, counts);
        hits += kObjects;
        ++frames;
        state.PauseTiming();
        park.resetAll();
        state.ResumeTiming();
    }
    state.counters["allocs_per_hit"] = double(counts.hitAllocs) / double(hits);
    state.counters["allocs_per_step"] = double(counts.stepAllocs) / double(frames);
    state.counters["parts_per_frame"] = kObjects * 12;
    state.counters["breaks_us"] = counts.hitSeconds * 1e6 / double(frames);
}

// The actors alone: no score, progression, sound or effects services in the scene.
void BM_Break20TreesAndStep(benchmark::State& state) {
    run(state, false);
}
// With the session and progression controllers taking the score and the counter.
void BM_Break20TreesAndStep_WithScore(benchmark::State& state) {
    run(state, true);
}

// A quiet frame with the 20 trees intact: what the hidden parts cost the physics every step.
void BM_StepWith20IntactTrees(benchmark::State& state) {
    Park park(false);
    for (auto _ : state) park.scene.runFrame(kFrame);
}
// The same frame with no trees at all, for comparison.
void BM_StepEmptyPark(benchmark::State& state) {
    tp::Scene scene;
    tp::PhysicsWorld physics{scene};
    scene.addSystem(&physics);
    scene.createObject("Ground").addComponent<tp::BoxCollider>().setSize({200, 1, 200});
    for (auto _ : state) scene.runFrame(kFrame);
}

} // namespace

BENCHMARK(BM_StepWith20IntactTrees)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepEmptyPark)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Break20TreesAndStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Break20TreesAndStep_WithScore)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
