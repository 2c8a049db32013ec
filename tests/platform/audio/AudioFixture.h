/*
 * Renders a scene's sound into memory so that tests can measure it. run() steps the scene, the
 * loopback mixer passes its samples to a tap that appends them to `mix`, and levels() reads the
 * loudness of a time window back. Samples alternate left and right, so a second takes 2 x 44100
 * floats.
 */
#pragma once
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

#include <cmath>
#include <gtest/gtest.h>

namespace tp::test {

constexpr int kRate = 44100;

// A sine with a peak of 0.5, so its own RMS is about 0.354 before any gain.
inline std::shared_ptr<const AudioClip> tone(float seconds, float hz = 440.0f, const char* name = "tone") {
    std::vector<float> s(size_t(seconds * kRate));
    for (size_t i = 0; i < s.size(); ++i) s[i] = 0.5f * std::sin(6.2831853f * hz * float(i) / kRate);
    return std::make_shared<AudioClip>(name, kRate, std::move(s));
}

struct Levels {
    double left = 0.0;
    double right = 0.0;
    // Averages power, not level: 0.3 and 0.4 give sqrt(0.25 / 2), about 0.354.
    double both() const { return std::sqrt((left * left + right * right) / 2.0); }
};

// A scene with the loopback mixer, a listener at the origin looking along +z, and everything
// the mixer renders kept for inspection.
class AudioFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        Time::reset();
        Log::setQuiet(true);
        scene.addSystem(&audio);
        audio.setTap([this](std::span<const float> s) { mix.insert(mix.end(), s.begin(), s.end()); });
        listenerObject.addComponent<AudioListener>();
    }
    void TearDown() override { Log::setQuiet(false); }

    void run(float seconds, float dt = 1.0f / 60.0f) {
        // Rounds up to whole frames: 0.1 s at 0.03 takes four. The small slack keeps rounding in
        // the summed time from adding one more.
        for (float t = 0.0f; t < seconds - 1e-6f; t += dt) scene.runFrame(dt);
    }
    // RMS per channel of what was rendered from second `from` to `to` of the capture.
    Levels levels(double from, double to) const {
        // A window that ends after the capture is cut to what was rendered.
        const size_t a = size_t(from * kRate), b = std::min(size_t(to * kRate), mix.size() / 2);
        Levels l;
        for (size_t i = a; i < b; ++i) {
            l.left += mix[2 * i] * mix[2 * i];
            l.right += mix[2 * i + 1] * mix[2 * i + 1];
        }
        // At least 1, so an empty window gives 0 instead of dividing by zero.
        const double n = double(std::max<size_t>(b - a, 1));
        l.left = std::sqrt(l.left / n);
        l.right = std::sqrt(l.right / n);
        return l;
    }
    double seconds() const { return double(mix.size() / 2) / kRate; }

    AudioSource& makeSource(const char* name, glm::vec3 at, float blend = 1.0f) {
        SceneObject& o = scene.createObject(name);
        o.transform().setPosition(at);
        auto& s = o.addComponent<AudioSource>();
        s.clip = tone(2.0f);
        s.spatialBlend = blend;
        s.minDistance = 1.0f;
        s.maxDistance = 50.0f;
        return s;
    }

    // Declared before listenerObject, whose initializer creates an object in it.
    Scene scene;
    AudioSystem audio{AudioSystemOptions{AudioOutput::Loopback, kRate}};
    SceneObject& listenerObject = scene.createObject("camera");
    std::vector<float> mix;
};

} // namespace tp::test
