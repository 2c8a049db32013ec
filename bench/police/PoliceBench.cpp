// The police pool at work: four officers chasing a target that circles the lawn, on the real
// navigation mesh and physics. Reports the frame time and the heap allocations per frame in
// the steady chase, against the same frame without police. In the chase with swings the
// officers catch up and swing whenever they are within reach (each swing is a new routine).
#include "CountingAllocator.h"

#include "actors/AIController.h"
#include "actors/PolicePrefab.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/navigation/Navigation.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "session/gameController.h"

#include <benchmark/benchmark.h>
#include <cmath>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Lawn {
    tp::Scene scene;
    tp::PhysicsWorld physics{scene};
    tp::Navigation nav{scene};
    tp::AnimationSystem animation;
    tp::SceneObject* target = nullptr;
    float angle = 0.0f;

    Lawn(int officers, bool swings) {
        tp::Log::setQuiet(true);
        tp::Time::reset();
        scene.addSystem(&physics);
        scene.addSystem(&nav);
        scene.addSystem(&animation);
        tp::SceneObject& ground = scene.createObject("Ground");
        ground.transform().setPosition({0, -0.5f, 0});
        auto& c = ground.addComponent<tp::BoxCollider>();
        c.setSize({120, 1, 120});
        c.setNavigationWalkable(true);
        nav.buildFromScene();
        tp::SceneObject& g = scene.createObject("gameController", nullptr, false);
        gameController::ggc = &g.addComponent<gameController>();
        gameController::ggc->gameActive = true;
        target = &scene.createObject("Target");
        makePolicePool(scene, nullptr, *gameController::ggc, &target->transform(), 4);
        for (int i = 0; i < officers; ++i) {
            tp::SceneObject* o = gameController::ggc->politie[size_t(i)];
            o->setActive(true);
            auto* ai = o->getComponent<AIController>();
            ai->resetAI(glm::vec3(-30.0f + 20.0f * float(i), 0, -30));
            if (!swings) ai->strike_distance = 0.0f;
        }
        for (int i = 0; i < 120; ++i) frame(); // into the steady chase
    }
    ~Lawn() { gameController::ggc = nullptr; }
    // The target runs a 25 m circle at about 8 m/s, always ahead of the officers.
    void frame() {
        angle += 0.32f * kFrame;
        target->transform().setPosition({25.0f * std::cos(angle), 0, 25.0f * std::sin(angle)});
        scene.runFrame(kFrame);
    }
};

void chase(benchmark::State& state, bool swings) {
    Lawn lawn(int(state.range(0)), swings);
    long allocs = 0, frames = 0;
    for (auto _ : state) {
        const long a0 = bench::allocationCount();
        lawn.frame();
        allocs += bench::allocationCount() - a0;
        ++frames;
    }
    state.counters["allocs_per_frame"] = double(allocs) / double(frames);
}

void BM_ChaseFrame(benchmark::State& state) {
    chase(state, false);
}
void BM_ChaseFrameWithSwings(benchmark::State& state) {
    chase(state, true);
}

} // namespace

BENCHMARK(BM_ChaseFrame)->Arg(0)->Arg(4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChaseFrameWithSwings)->Arg(4)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
