#pragma once
// A scene with the loopback audio output, an (inactive) session controller holding the sound
// setting, and a sound service whose five arrays hold one distinct clip per entry, named after
// the array and the entry ("player_26"), so a test can see exactly which entry a sound played.
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "session/gameController.h"
#include "session/soundController.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tp::test {

constexpr int kRate = 8000;

inline std::shared_ptr<const AudioClip> quietClip(const std::string& name, float seconds) {
    return std::make_shared<AudioClip>(name, kRate, std::vector<float>(size_t(seconds * kRate), 0.01f));
}

inline std::vector<soundController::Clip> numberedClips(const std::string& prefix, int count, float seconds) {
    std::vector<soundController::Clip> out;
    for (int i = 0; i < count; ++i) out.push_back(quietClip(prefix + "_" + std::to_string(i), seconds));
    return out;
}

class SessionFixture : public ::testing::Test {
  protected:
    static constexpr float kClipSeconds = 0.5f;

    void SetUp() override {
        Time::reset();
        Random::seed(1234);
        Log::setQuiet(true);
        scene.addSystem(&audio);
        // Only the sound setting is needed; the controller's own start-up stays out of the way.
        SceneObject& g = scene.createObject("gameController", nullptr, false);
        game = &g.addComponent<gameController>();
        gameController::ggc = game;
        SceneObject& s = scene.createObject("soundController");
        sc = &s.addComponent<soundController>();
        sc->player_sounds = numberedClips("player", 39, kClipSeconds);
        sc->impact_sounds = numberedClips("impact", 23, kClipSeconds);
        sc->character_sounds = numberedClips("character", 42, kClipSeconds);
        sc->animal_sounds = numberedClips("animal", 26, kClipSeconds);
        sc->general_sounds = numberedClips("general", 27, kClipSeconds);
    }
    void TearDown() override {
        gameController::ggc = nullptr;
        Log::setQuiet(false);
    }

    void run(float seconds, float dt = 1.0f / 60.0f) {
        for (float t = 0.0f; t < seconds - 1e-6f; t += dt) scene.runFrame(dt);
    }
    // Temporary sound objects not yet destroyed, oldest first.
    std::vector<SceneObject*> temps() const {
        std::vector<SceneObject*> out;
        for (SceneObject* o : scene.roots())
            if (o->name().rfind("TempAudio_", 0) == 0 && !o->destroyed()) out.push_back(o);
        return out;
    }
    static AudioSource& sourceOf(SceneObject* o) { return *o->getComponent<AudioSource>(); }
    static std::string clipOf(SceneObject* o) {
        const AudioSource* s = o->getComponent<AudioSource>();
        return s && s->clip ? s->clip->name() : std::string();
    }

    AudioSystem audio{AudioSystemOptions{AudioOutput::Loopback, kRate}}; // outlives the scene
    Scene scene;
    gameController* game = nullptr;
    soundController* sc = nullptr;
};

} // namespace tp::test
