/*
 * Gives animation tests a live scene with the animation system attached, plus an element whose
 * fields and call records show what a clip did. Tests step time with run(); clips write through
 * the pointers the element hands out, events reach the operations it exposes, and log lines
 * collect in a vector that logCount() searches. SetUp points the global log sink at the fixture,
 * so TearDown must detach it before the fixture goes away.
 */
#pragma once
#include "platform/animation/AnimationSystem.h"
#include "platform/core/Component.h"
#include "platform/core/FieldTable.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace tp::test {

// A stand-in UI element: properties a clip can bind to and operations events can call.
class TestElement : public Component {
  public:
    float alpha = 1.0f;
    float fill = 0.0f;
    glm::vec4 tint{1.0f};
    std::map<std::string, int> calls;
    std::vector<float> args;
    std::function<void()> onBoom;

    float* animatedFloat(std::string_view p) override {
        if (p == "alpha") return &alpha;
        if (p == "fillAmount") return &fill;
        return nullptr;
    }
    glm::vec4* animatedColor(std::string_view p) override { return p == "color" ? &tint : nullptr; }
    void expose(FieldTable& t) override {
        // The lambdas keep the bare pointer, which stays valid because it points at a string
        // literal.
        for (const char* name : {"ping", "pong", "end"}) t.op(name, [this, name]() { ++calls[name]; });
        t.op("tick", [this](float v) { args.push_back(v); });
        t.op("boom", [this]() {
            ++calls["boom"];
            if (onBoom) onBoom();
        });
    }
};

class AnimationFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        Time::reset();
        Log::setQuiet(true);
        Log::setSink([](std::string_view line,
                        void* self) { static_cast<AnimationFixture*>(self)->log.emplace_back(line); },
                     this);
        scene.addSystem(&system);
    }
    void TearDown() override {
        Log::setSink(nullptr, nullptr);
        Log::setQuiet(false);
        Time::setTimeScale(1.0f);
    }
    void run(float dt, int frames = 1) {
        for (int i = 0; i < frames; ++i) scene.runFrame(dt);
    }
    int logCount(std::string_view fragment) const {
        int n = 0;
        // A matching line adds one, however often the fragment occurs in it.
        for (const auto& l : log) n += l.find(fragment) != std::string::npos;
        return n;
    }

    Scene scene;
    AnimationSystem system;
    std::vector<std::string> log;
};

} // namespace tp::test
