// One physics step of a park-sized world: 60 ragdolls of 11 bones (54 animated and kinematic,
// walking in circles, 6 lying free), 300 static colliders, 100 dynamic props, 20 trigger
// volumes, on a 120 x 120 m ground.
#include "AllocCounter.h"

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

#include <benchmark/benchmark.h>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <memory>
#include <vector>

namespace tp::bench {
namespace {

// The world both benchmarks step. The constructor fills and settles it, then step() moves the
// animated bodies and advances the physics. world is built from scene, so scene must stay declared
// first, and the pointer lists refer to objects created in that scene.
struct Park {
    Scene scene;
    PhysicsWorld world{scene};
    std::vector<SceneObject*> walkers;
    std::vector<SceneObject*> arms;
    std::vector<Rigidbody*> loose; // props and free bones, kicked in the busy variant
    size_t kick = 0;
    float phase = 0.0f;

    // Makes one box-shaped bone. at is the pivot relative to the parent, and centre shifts the box
    // away from that pivot so that the limb extends from its joint. size is the full box size and
    // also sets the mass.
    SceneObject& bone(const char* name, SceneObject* parent, glm::vec3 at, glm::vec3 size, glm::vec3 centre,
                      bool kinematic, bool hinge, glm::vec3 axis) {
        SceneObject& o = scene.createObject(name, parent);
        o.transform().setLocalPosition(at);
        auto& c = o.addComponent<BoxCollider>();
        c.setSize(size);
        c.setCenter(centre);
        o.setTag("enemyRagdoll");
        auto& rb = o.addComponent<Rigidbody>();
        // Volume times 400 plus half a kilogram. The hips, 0.3 x 0.2 x 0.2, come to 4.8 + 0.5 =
        // 5.3, and a forearm to about 1.05. The fixed part keeps thin limbs from becoming very
        // light beside the trunk.
        rb.setMass(size.x * size.y * size.z * 400.0f + 0.5f);
        rb.setKinematic(kinematic);
        rb.setConstraints(kinematic ? FreezeAll : ConstraintsNone);
        // The hips hang under a root object without a Rigidbody, so they get no joint. The other
        // ten bones are each joined to their parent, which must therefore be created first.
        auto* parentBody = parent ? parent->getComponent<Rigidbody>() : nullptr;
        if (parentBody) {
            Joint* j;
            // Elbows and knees bend about one axis, from slightly past straight to 120 degrees.
            // The remaining joints get swing and twist limits instead.
            if (hinge) {
                auto& h = o.addComponent<HingeJoint>();
                h.setLimits(-5, 120);
                j = &h;
            } else {
                auto& cj = o.addComponent<CharacterJoint>();
                cj.setLimits(40, 40, 20);
                j = &cj;
            }
            j->setAxis(axis);
            j->setConnectedBody(parentBody);
        }
        return o;
    }

    // Builds hips, spine and head, then arm, forearm, thigh and shin for each side: 3 + 2 * 4 = 11
    // bones. Walkers and free ragdolls have the same shape and differ only in the kinematic flag
    // and in the list they join.
    void ragdoll(glm::vec3 at, bool kinematic) {
        SceneObject& root = scene.createObject("Pedestrian");
        root.transform().setPosition(at);
        const glm::vec3 up(0, 1, 0), x(1, 0, 0), z(0, 0, 1);
        SceneObject& hips =
            bone("mixamorig_Hips", &root, {0, 1.0f, 0}, {0.3f, 0.2f, 0.2f}, {}, kinematic, false, up);
        SceneObject& spine =
            bone("Spine", &hips, {0, 0.1f, 0}, {0.3f, 0.3f, 0.2f}, {0, 0.15f, 0}, kinematic, false, up);
        bone("Head", &spine, {0, 0.32f, 0}, {0.2f, 0.2f, 0.2f}, {0, 0.11f, 0}, kinematic, false, up);
        // s mirrors the limbs: offsets along x change sign, and so does the arm's joint axis.
        for (float s : {-1.0f, 1.0f}) {
            SceneObject& arm = bone("Arm", &spine, {0.2f * s, 0.25f, 0}, {0.28f, 0.08f, 0.08f},
                                    {0.15f * s, 0, 0}, kinematic, false, x * s);
            bone("Forearm", &arm, {0.31f * s, 0, 0}, {0.28f, 0.07f, 0.07f}, {0.15f * s, 0, 0}, kinematic,
                 true, z);
            SceneObject& thigh = bone("Thigh", &hips, {0.1f * s, -0.1f, 0}, {0.12f, 0.38f, 0.12f},
                                      {0, -0.2f, 0}, kinematic, false, -up);
            bone("Shin", &thigh, {0, -0.41f, 0}, {0.1f, 0.38f, 0.1f}, {0, -0.2f, 0}, kinematic, true, x);
            // Only walkers have their arms posed by animate(). Free ragdolls are left to the
            // simulation.
            if (kinematic) arms.push_back(&arm);
        }
        if (kinematic) walkers.push_back(&root);
        // The hips alone stand for a free ragdoll, since its other bones follow a kick through the
        // joints.
        if (!kinematic) loose.push_back(hips.getComponent<Rigidbody>());
    }

    // The fixed seed gives every Park the same layout, so the calm and busy benchmarks start from
    // the same settled world. Adding or reordering random draws here changes everything placed
    // after them.
    Park() {
        Log::setQuiet(true);
        scene.addSystem(&world);
        Random::seed(7);
        SceneObject& ground = scene.createObject("Ground");
        ground.setTag("Ground");
        // The box is 1 m thick, so lowering its centre by half puts the top at y = 0, the level
        // the other heights are measured from.
        ground.transform().setPosition({0, -0.5f, 0});
        ground.addComponent<BoxCollider>().setSize({120, 1, 120});
        auto spot = [] {
            return glm::vec3(Random::range(-55.0f, 55.0f), 0.0f, Random::range(-55.0f, 55.0f));
        };
        // 299 objects plus the ground make the 300 static colliders: 100 trees and 199 benches.
        // They get no Rigidbody.
        for (int i = 0; i < 299; ++i) {
            SceneObject& o = scene.createObject(i % 3 == 0 ? "Tree" : "Bench");
            o.setTag("enemyStatic");
            const glm::vec3 p = spot();
            if (i % 3 == 0) {
                // Half the capsule's height, so the tree stands on the ground. Benches are raised
                // by 0.4 for the same reason.
                o.transform().setPosition(p + glm::vec3(0, 2.5f, 0));
                auto& c = o.addComponent<CapsuleCollider>();
                c.setRadius(0.4f);
                c.setHeight(5.0f);
            } else {
                o.transform().setPosition(p + glm::vec3(0, 0.4f, 0));
                o.transform().setEulerAngles({0, Random::range(0.0f, 360.0f), 0});
                o.addComponent<BoxCollider>().setSize({2.0f, 0.8f, 0.6f});
            }
        }
        for (int i = 0; i < 20; ++i) {
            SceneObject& o = scene.createObject("Candy");
            o.setTag("candy");
            o.transform().setPosition(spot() + glm::vec3(0, 0.5f, 0));
            auto& c = o.addComponent<SphereCollider>();
            c.setRadius(0.5f);
            c.setTrigger(true);
        }
        for (int i = 0; i < 100; ++i) {
            SceneObject& o = scene.createObject("Prop");
            // Start heights of 0.5, 1.5 and 2.5 m clear the ground for both shapes, and the props
            // drop into place during settling.
            o.transform().setPosition(spot() + glm::vec3(0, 0.5f + float(i % 3), 0));
            if (i % 2)
                o.addComponent<SphereCollider>().setRadius(0.35f);
            else
                o.addComponent<BoxCollider>().setSize({0.6f, 0.6f, 0.6f});
            auto& rb = o.addComponent<Rigidbody>();
            rb.setMass(2.0f);
            loose.push_back(&rb);
        }
        // The first six are free and the other 54 are kinematic walkers.
        for (int i = 0; i < 60; ++i) ragdoll(spot(), i >= 6);
        // 250 steps of 0.02 s are five simulated seconds.
        for (int i = 0; i < 250; ++i) step(); // settle: props and free bodies come to rest
    }

    // Animation stand-in: walkers go round small circles and swing their arms.
    void animate() {
        // 0.02 per step of 0.02 s makes phase advance one radian per simulated second.
        phase += 0.02f;
        for (size_t i = 0; i < walkers.size(); ++i) {
            Transform& t = walkers[i]->transform();
            const float a = phase + float(i);
            // Moving 0.03 m while turning 0.02 rad traces a circle of radius 0.03 / 0.02 = 1.5 m,
            // at 1.5 m/s, with a lap of about 314 steps. The i term in the angle keeps walkers out
            // of step with each other.
            t.setPosition(t.position() + 0.03f * glm::vec3(std::cos(a), 0, std::sin(a)));
            t.setRotation(glm::angleAxis(a, glm::vec3(0, 1, 0)));
        }
        // Arms swing up to 0.5 rad either way, at six times the walking phase, so one full swing
        // takes about 1.05 s.
        for (size_t i = 0; i < arms.size(); ++i)
            arms[i]->transform().setLocalRotation(
                glm::angleAxis(0.5f * std::sin(phase * 6 + float(i)), glm::vec3(1, 0, 0)));
    }
    // Keeps most loose things awake and flying: three kicks per step, round robin.
    void kickSome() {
        for (int i = 0; i < 3; ++i) {
            // The list holds 100 props and 6 hips. At three kicks per step each entry's turn comes
            // round about every 35 steps, or 0.7 s. kick keeps counting between calls, so the
            // round continues where it stopped.
            Rigidbody* rb = loose[kick++ % loose.size()];
            rb->addForce({Random::range(-3.0f, 3.0f), 4.0f, Random::range(-3.0f, 3.0f)},
                         ForceMode::VelocityChange);
        }
    }
    // Poses are set before the physics step, so the kinematic bodies have moved by the time the
    // step runs. The step length matches the rates chosen in animate().
    void step() {
        animate();
        world.physicsStep(scene, 0.02f);
    }
};

void BM_PhysicsStepPark(benchmark::State& state) {
    // Built on the first call and kept for later ones, so construction and the settling steps are
    // paid once and stay outside the timed loop.
    static std::unique_ptr<Park> park = std::make_unique<Park>();
    const uint64_t before = allocationCount();
    uint64_t steps = 0;
    for (auto _ : state) {
        park->step();
        ++steps;
    }
    state.counters["allocs_per_step"] = double(allocationCount() - before) / double(steps);
    // A reading after the last step, not an average over the run.
    state.counters["active_bodies"] = park->world.activeBodyCount();
    state.counters["world_objects"] = park->world.objectCount();
}
BENCHMARK(BM_PhysicsStepPark)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same park with props and free bodies kept in the air.
void BM_PhysicsStepParkBusy(benchmark::State& state) {
    // A park of its own, so the kicks never disturb the one in the calm benchmark.
    static std::unique_ptr<Park> park = std::make_unique<Park>();
    // 300 kicks over 106 entries, nearly three rounds, so everything loose has been set moving
    // before counting and timing begin. This runs again on every call.
    for (int i = 0; i < 100; ++i) {
        park->kickSome();
        park->step();
    }
    const uint64_t before = allocationCount();
    uint64_t steps = 0;
    for (auto _ : state) {
        park->kickSome();
        // The kicks come before the step, so each one takes effect in the step that is being
        // timed. Their own cost is part of the result.
        park->step();
        ++steps;
    }
    state.counters["allocs_per_step"] = double(allocationCount() - before) / double(steps);
    state.counters["active_bodies"] = park->world.activeBodyCount();
}
BENCHMARK(BM_PhysicsStepParkBusy)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
} // namespace tp::bench

BENCHMARK_MAIN();
