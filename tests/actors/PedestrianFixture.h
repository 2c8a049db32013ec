/*
 * Gives each test a fresh simulated world and the helpers to fill it, advance it and look at it.
 * SetUp registers the systems with the scene, publishes the controllers through their static
 * pointers, and bakes the navigation mesh once the lawn exists. Tests then create people, move the
 * player and call run, which steps all systems together. Sounds are counted by searching the
 * scene's root objects for temporary audio objects, so a count covers recent sounds and not the
 * whole test.
 */
#pragma once
// A park corner for pedestrians: real physics, a walkable lawn baked into a navigation mesh, the
// loopback audio output, a running session controller, a sound service whose clips are named
// after their array and entry ("character_37"), and the player's transform (ggc.char_obj on an
// inactive object, so only its position and facing matter).
#include "actors/PedestrianPrefabs.h"
#include "actors/WanderingAI.h"
#include "actors/ragDollParent.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/Navigation.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "player/CameraShake.h"
#include "player/playerController.h"
#include "progression/progressController.h"
#include "session/gameController.h"
#include "session/soundController.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tp::test {

class PedestrianFixture : public ::testing::Test {
  protected:
    static constexpr int kRate = 8000;
    // Each sound's object lives this long, so a test can count what was played recently.
    static constexpr float kClipSeconds = 3.0f;

    // Clock, random seed and camera shake are static and survive from one test to the next, so
    // they are reset before anything is built. The fixed seed makes random choices repeat from run
    // to run.
    void SetUp() override {
        Time::reset();
        Random::seed(11);
        Log::setQuiet(true);
        CameraShake::start_shake = false;
        CameraShake::magnitude = 0.0f;
        scene.addSystem(&audio);
        scene.addSystem(&physics);
        scene.addSystem(&nav);
        scene.addSystem(&animation); // after the agents have moved, as in the game
        SceneObject& g = scene.createObject("gameController", nullptr, false);
        ggc = &g.addComponent<gameController>();
        ggc->gameActive = true;
        gameController::ggc = ggc;
        progressController::pgc = &g.addComponent<progressController>();
        SceneObject& s = scene.createObject("soundController");
        sc = &s.addComponent<soundController>();
        sc->impact_sounds = clips("impact", 23);
        sc->character_sounds = clips("character", 43);
        sc->animal_sounds = clips("animal", 26);
        sc->general_sounds = clips("general", 27);
        soundController::sc = sc;
        SceneObject& lawn = scene.createObject("Lawn");
        lawn.setTag("Ground");
        // The box is 1 high and centred at -0.5, which puts the walkable surface at y = 0. It
        // spans -60 to 60 on x and z.
        lawn.transform().setPosition({0, -0.5f, 0});
        auto& box = lawn.addComponent<BoxCollider>();
        box.setSize({120, 1, 120});
        box.setNavigationWalkable(true);
        // The mesh is built from what is in the scene now, so the lawn must come first. A failure
        // here is fatal, and the test body is then not run.
        ASSERT_TRUE(nav.buildFromScene());
        SceneObject& p = scene.createObject("Player", nullptr, false);
        player = &p.addComponent<playerController>();
        ggc->char_obj = player;
    }
    // The static pointers would otherwise dangle, since the objects they refer to die with the
    // scene, after this method returns.
    void TearDown() override {
        gameController::ggc = nullptr;
        progressController::pgc = nullptr;
        soundController::sc = nullptr;
        Log::setQuiet(false);
    }

    // Makes count clips named prefix_0, prefix_1 and so on, each with 8000 * 3 = 24000 samples of
    // constant value. Their length is what keeps a sound's object countable for kClipSeconds.
    static std::vector<soundController::Clip> clips(const std::string& prefix, int count) {
        std::vector<soundController::Clip> out;
        for (int i = 0; i < count; ++i)
            out.push_back(
                std::make_shared<AudioClip>(prefix + "_" + std::to_string(i), kRate,
                                            std::vector<float>(size_t(kRate * kClipSeconds), 0.01f)));
        return out;
    }
    void run(float seconds, float dt = Time::kFixedDeltaTime) {
        // Rounds to the nearest whole frame, so the simulated time can differ a little from the
        // request: 0.1 seconds at a dt of 0.03 gives 3 frames, or 0.09 seconds. Less than half a
        // dt runs no frame at all.
        const int frames = int(seconds / dt + 0.5f);
        for (int i = 0; i < frames; ++i) scene.runFrame(dt);
    }
    // Sounds made so far (each plays from its own temporary object), by clip array.
    int sounds(const std::string& array) const {
        int n = 0;
        for (SceneObject* o : scene.roots()) {
            // Searching with rfind from position 0 is a prefix test. Objects already marked
            // destroyed may still be listed and must not count.
            if (o->name().rfind("TempAudio_", 0) != 0 || o->destroyed()) continue;
            const AudioSource* a = o->getComponent<AudioSource>();
            if (a && a->clip && a->clip->name().rfind(array + "_", 0) == 0) ++n;
        }
        return n;
    }
    // Matches the whole object name, unlike sounds: asking for "jongen" does not count
    // "jongen_lancering".
    int soundsNamed(const std::string& name) const {
        int n = 0;
        for (SceneObject* o : scene.roots())
            if (o->name() == "TempAudio_" + name && !o->destroyed()) ++n;
        return n;
    }
    // Builds a parentless person with default speed and no path. Tests that need either fill in a
    // PedestrianDef themselves.
    ragDollController& person(movement_Type kind, glm::vec3 at, character_Type who = character_Type::man,
                              float yaw = 0.0f) {
        PedestrianDef def;
        def.movement = kind;
        def.character = who;
        def.position = at;
        def.yaw = yaw;
        return makePedestrian(scene, nullptr, def);
    }
    static Rigidbody& hips(ragDollController& p) { return *p.ragdolls[0]; }
    // This is not the opposite of bonesHeld. A body with some bones held and others loose fails
    // both checks, so a half-finished switch is noticed. With no bones at all, both return true.
    static bool bonesFree(const ragDollController& p) {
        for (const Rigidbody* b : p.ragdolls)
            if (b->isKinematic() || b->constraints() != ConstraintsNone) return false;
        return true;
    }
    static bool bonesHeld(const ragDollController& p) {
        for (const Rigidbody* b : p.ragdolls)
            if (!b->isKinematic() || b->constraints() != FreezeAll) return false;
        return true;
    }
    void placePlayer(glm::vec3 at, float yaw = 0.0f) {
        player->transform().setPosition(at);
        player->transform().setEulerAngles({0, yaw, 0});
    }

    AudioSystem audio{AudioSystemOptions{AudioOutput::Loopback, kRate}}; // outlives the scene
    // Members are built in this order and destroyed in reverse, and the physics and navigation
    // systems below take the scene in their constructors, so it has to stand before them.
    Scene scene;
    PhysicsWorld physics{scene};
    Navigation nav{scene};
    AnimationSystem animation;
    gameController* ggc = nullptr;
    soundController* sc = nullptr;
    playerController* player = nullptr;
};

} // namespace tp::test
