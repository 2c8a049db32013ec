// Pedestrians: a crowd of 40 (standing, wandering on the mesh, walking paths) around the player,
// one frame at a time; then the whole crowd knocked down in one frame and its ragdolls falling.
// Reports the allocations per steady frame, per knock-down and per falling frame.
#include "CountingAllocator.h"

#include "actors/PedestrianPrefabs.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/navigation/Navigation.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "player/playerController.h"
#include "session/gameController.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kPeople = 40;

// The scene is declared first because the physics and the navigation are constructed from a
// reference to it.
struct Crowd {
    tp::Scene scene;
    tp::PhysicsWorld physics{scene};
    tp::Navigation nav{scene};
    tp::AnimationSystem animation;
    std::vector<ragDollController*> people;

    Crowd() {
        tp::Log::setQuiet(true);
        tp::Time::reset();
        // A fixed seed gives each Crowd the same sequence of random draws, so runs can be
        // compared.
        tp::Random::seed(3);
        scene.addSystem(&physics);
        scene.addSystem(&nav);
        scene.addSystem(&animation);
        tp::SceneObject& g = scene.createObject("gameController", nullptr, false);
        gameController::ggc = &g.addComponent<gameController>();
        gameController::ggc->gameActive = true;
        gameController::ggc->char_obj =
            &scene.createObject("Player", nullptr, false).addComponent<playerController>();
        tp::SceneObject& lawn = scene.createObject("Lawn");
        // Half the box's height of 1 below zero, which puts the lawn's top at y = 0, the height
        // the people are placed at.
        lawn.transform().setPosition({0, -0.5f, 0});
        auto& box = lawn.addComponent<tp::BoxCollider>();
        box.setSize({100, 1, 100});
        box.setNavigationWalkable(true);
        // Built once the walkable lawn is in the scene and before the people who wander on the
        // mesh are made.
        nav.buildFromScene();
        const movement_Type standing[] = {movement_Type::staan,  movement_Type::praten, movement_Type::dansen,
                                          movement_Type::zitten, movement_Type::liggen, movement_Type::boos};
        for (int i = 0; i < kPeople; ++i) {
            PedestrianDef d;
            d.character = character_Type(i % 6);
            // A grid of 8 columns and 5 rows, 5 apart and centred on the origin: person 0 stands
            // at (-17.5, -10), person 39 (column 7, row 4) at (17.5, 10). The row relies on the
            // integer division.
            d.position = {float(i % 8) * 5.0f - 17.5f, 0.0f, float(i / 8) * 5.0f - 10.0f};
            d.yaw = float(i * 37 % 360);
            if (i < 20) {
                // The same i % 6 picks the character, so within this group a given character is
                // always paired with the same movement.
                d.movement = standing[i % 6];
            } else if (i < 32) {
                d.movement = i % 2 ? movement_Type::lopen : movement_Type::joggen;
            } else {
                d.movement = movement_Type::lopen;
                // The path's points are 2D, their second component being the world's z. Person 32
                // starts at (-17.5, 10) and gets the diamond (-17.5, 10), (-13.5, 12), (-17.5,
                // 14), (-21.5, 12).
                const glm::vec2 c(d.position.x, d.position.z);
                d.path = {c, c + glm::vec2(4, 2), c + glm::vec2(0, 4), c + glm::vec2(-4, 2)};
            }
            people.push_back(&makePedestrian(scene, nullptr, d));
        }
        for (int i = 0; i < 300; ++i) scene.runFrame(kFrame); // every walker has had its destinations
    }
    // The global pointer refers to a component of this scene, so it must not outlive the crowd.
    ~Crowd() { gameController::ggc = nullptr; }
};

void BM_CrowdOf40Frame(benchmark::State& state) {
    Crowd crowd;
    // Read after the crowd is built and warmed up, so neither counts towards the steady frames.
    const long before = bench::allocationCount();
    long frames = 0;
    for (auto _ : state) {
        crowd.scene.runFrame(kFrame);
        ++frames;
    }
    state.counters["allocs_per_frame"] = double(bench::allocationCount() - before) / double(frames);
}

void BM_KnockDown40AndFall(benchmark::State& state) {
    Crowd crowd;
    long knockAllocs = 0, fallAllocs = 0, rounds = 0, fallFrames = 0;
    for (auto _ : state) {
        const long a0 = bench::allocationCount();
        for (ragDollController* p : crowd.people) p->stopAnimation("default");
        // Ends the knock-down's share and starts the fall's, so the two counts don't overlap.
        const long a1 = bench::allocationCount();
        for (int i = 0; i < 60; ++i) crowd.scene.runFrame(kFrame);
        knockAllocs += a1 - a0;
        fallAllocs += bench::allocationCount() - a1;
        fallFrames += 60;
        ++rounds;
        state.PauseTiming();
        // Runs on past the reset time by 150 frames (2.5 s), untimed and after the counts are
        // taken, so that the next round starts from a recovered crowd.
        for (int i = 0; i < int(ragDollController::kResetSeconds / kFrame) + 150; ++i)
            crowd.scene.runFrame(kFrame);
        state.ResumeTiming();
    }
    // Averaged per person: 3 rounds make 120 knock-downs, against 180 falling frames for the
    // counter below.
    state.counters["allocs_per_knockdown"] = double(knockAllocs) / double(rounds * kPeople);
    state.counters["allocs_per_falling_frame"] = double(fallAllocs) / double(fallFrames);
}

} // namespace

BENCHMARK(BM_CrowdOf40Frame)->Unit(benchmark::kMicrosecond)->Iterations(600);
BENCHMARK(BM_KnockDown40AndFall)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
