// 200 animated UI elements and characters advanced and their events dispatched, one frame;
// and the same 200 switched off and on again under one parent (a return home and the next
// run), which sends each animator back to its entry with its bound properties at their defaults.
#include "platform/animation/AnimationSystem.h"
#include "platform/animation/Animator.h"
#include "platform/animation/UiClips.h"
#include "platform/core/FieldTable.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

#include <benchmark/benchmark.h>

namespace {

using namespace tp;

class Element : public Component {
  public:
    float alpha = 1.0f;
    int hits = 0;
    float* animatedFloat(std::string_view p) override { return p == "alpha" ? &alpha : nullptr; }
    void expose(FieldTable& t) override {
        t.op("step", [this]() { ++hits; });
    }
};

void animators200(benchmark::State& state) {
    Log::setQuiet(true);
    Scene scene;
    AnimationSystem system;
    auto walk = std::make_shared<AnimationClip>("walk");
    walk->position("", {{0.0f, glm::vec3(0)}, {0.125f, glm::vec3(0, 0.2f, 0)}, {0.25f, glm::vec3(0)}})
        .rotation("", {{0.0f, glm::vec3(0)}, {0.25f, glm::vec3(0, 360, 0)}})
        .event(0.0f, "step")
        .event(0.06f, "step")
        .event(0.12f, "step")
        .event(0.18f, "step");
    std::vector<Element*> elements;
    for (int i = 0; i < 200; ++i) {
        SceneObject& o = scene.createObject("e" + std::to_string(i));
        elements.push_back(&o.addComponent<Element>());
        auto& a = o.addComponent<Animator>();
        UiClips::addStandardStates(a);
        a.addState({"walk", walk, 1.0f, true});
        // Half walk (four events a quarter second), half run through the UI clips.
        a.play(i % 2 ? "walk" : "show");
    }
    scene.runFrame(1.0f / 60.0f); // starts
    int frame = 0;
    for (auto _ : state) {
        system.animate(scene, 1.0f / 60.0f);
        if (++frame % 60 == 0) // UI elements get a new clip every second, as screens change
            for (size_t i = 0; i < elements.size(); i += 2)
                elements[i]->gameObject().getComponent<Animator>()->play(frame % 120 ? "hide" : "pop");
    }
    long events = 0;
    for (Element* e : elements) events += e->hits;
    state.counters["events/frame"] = double(events) / double(frame);
}
BENCHMARK(animators200)->Unit(benchmark::kMicrosecond);

void switchOffAndOn200(benchmark::State& state) {
    Log::setQuiet(true);
    Scene scene;
    AnimationSystem system;
    scene.addSystem(&system);
    SceneObject& screen = scene.createObject("screen");
    for (int i = 0; i < 200; ++i) {
        SceneObject& o = scene.createObject("e" + std::to_string(i), &screen);
        o.addComponent<Element>();
        auto& a = o.addComponent<Animator>();
        UiClips::addStandardStates(a);
        a.keepStateOnDisable = state.range(0) == 0;
    }
    scene.runFrame(1.0f / 60.0f); // starts: every state bound, defaults recorded
    for (auto _ : state) {
        screen.setActive(false);
        screen.setActive(true);
        system.animate(scene, 1.0f / 60.0f); // the frame after: all 200 play their entry state
    }
    state.SetLabel(state.range(0) ? "back to entry" : "keepStateOnDisable");
}
BENCHMARK(switchOffAndOn200)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

} // namespace
