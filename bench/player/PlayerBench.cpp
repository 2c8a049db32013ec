// Cost of the anti-tunnelling guard: one physics frame of a fast body (0.8 m a step, so the
// guard casts a ray every step) among a few hundred static boxes, with the guard off and on.
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "player/DontGoThroughThings.h"

#include <benchmark/benchmark.h>

namespace {

using namespace tp;

void BM_FastBodyFrame(benchmark::State& state) {
    Log::setQuiet(true);
    Time::reset();
    Scene scene;
    PhysicsWorld physics(scene);
    scene.addSystem(&physics);
    SceneObject& ground = scene.createObject("Ground");
    ground.transform().setPosition({0, -0.5f, 0});
    ground.addComponent<BoxCollider>().setSize({400, 1, 400});
    for (int i = 0; i < 300; ++i) {
        SceneObject& box = scene.createObject("Box");
        box.transform().setPosition({float(i % 20) * 9.0f - 90.0f, 1.0f, float(i / 20) * 9.0f - 70.0f});
        box.addComponent<BoxCollider>().setSize({1, 2, 1});
    }
    SceneObject& mover = scene.createObject("Mover", nullptr, false);
    auto& rb = mover.addComponent<Rigidbody>();
    rb.setUseGravity(false);
    rb.setConstraints(FreezeRotation);
    SceneObject& body = scene.createObject("Body", &mover);
    auto& capsule = body.addComponent<CapsuleCollider>();
    capsule.setRadius(0.45f);
    capsule.setHeight(2.15f);
    capsule.setCenter({0, 1.075f, 0});
    auto& guard = mover.addComponent<DontGoThroughThings>();
    guard.setEnabled(state.range(0) != 0);
    mover.transform().setPosition({-94.5f, 0.05f, -150.0f});
    mover.setActive(true);
    scene.runFrame(Time::kFixedDeltaTime);
    int frame = 0;
    for (auto _ : state) {
        // Down a lane between two rows of boxes, and back to its start every 300 frames.
        if (frame++ % 300 == 0) mover.transform().setPosition({-94.5f, 0.05f, -150.0f});
        rb.setVelocity({0, 0, 40});
        scene.runFrame(Time::kFixedDeltaTime);
    }
    Log::setQuiet(false);
}
BENCHMARK(BM_FastBodyFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
