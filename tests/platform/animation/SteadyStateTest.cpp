/*
 * Holds the animation system to zero heap allocations per update once warmed up. Twenty animators
 * play the stock UI states and a walk clip, a warm-up run fires the events once, and the
 * allocation counter must then read the same before and after 300 updates.
 */
#include "AnimationFixture.h"
#include "platform/animation/Animator.h"
#include "platform/animation/UiClips.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "CountingAllocator.h"

namespace tp::test {
namespace {

// Once every state has been played and bound, advancing, blending, switching states and
// dispatching events allocate nothing.
TEST_F(AnimationFixture, SteadyAnimationAllocatesNothingPerFrame) {
    auto walk = std::make_shared<AnimationClip>("steadyWalk");
    walk->position("", {{0.0f, glm::vec3(0)}, {0.25f, glm::vec3(1)}})
        .event(0.1f, "ping")
        .event(0.2f, "tick", {Value(1.0f)});
    std::vector<Animator*> animators;
    std::vector<TestElement*> elements;
    for (int i = 0; i < 20; ++i) {
        SceneObject& o = scene.createObject("steady");
        elements.push_back(&o.addComponent<TestElement>());
        elements.back()->args.reserve(10000);
        auto& a = o.addComponent<Animator>();
        UiClips::addStandardStates(a);
        a.addState({"walk", walk, 1.0f, true});
        for (const char* s : {"show", "hide", "pop", "showOut", "showQuick", "default", "walk"}) a.play(s);
        animators.push_back(&a);
    }
    run(0.02f, 20); // events have fired once, so every operation table is built
    // Zeroes the existing entry; clearing the map would make the next "ping" allocate a node
    // inside the measured loop.
    for (TestElement* e : elements) e->calls["ping"] = 0;
    const long before = bench::allocationCount();
    for (int f = 0; f < 300; ++f) {
        // Alternates every 30 updates: "pop" at 0, 60, 120 and so on, a fade to "walk" at 30, 90,
        // 150.
        if (f % 30 == 0)
            for (Animator* a : animators) f % 60 ? a->crossFade("walk", 0.1f) : a->play("pop");
        system.animate(scene, 0.02f);
    }
    EXPECT_EQ(bench::allocationCount() - before, 0);
    // Shows that events really ran while counting.
    EXPECT_GT(elements[0]->calls["ping"], 5);
}

} // namespace
} // namespace tp::test
