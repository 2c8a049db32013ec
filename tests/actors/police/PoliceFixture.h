#pragma once
// A park lawn with real physics and a baked navigation mesh, a session controller in a running
// game (its object stays off so its own start-up keeps out of the way) and the game's
// policeman prefab. The chase target is a bare marker unless a test puts the playable
// character in; `flags` holds the player flags the policeman reads (knocked out, smashing).
#include "actors/AIController.h"
#include "actors/PolicePrefab.h"
#include "park/world/PlayerCharacter.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/animation/Animator.h"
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
#include "player/playerController.h"
#include "session/gameController.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tp::test {

// Members are public: the table-driven cases act on the fixture from plain functions.
class PoliceFixture : public ::testing::Test {
  public:
    static constexpr float kStep = Time::kFixedDeltaTime;

    void SetUp() override {
        Time::reset();
        Time::setTimeScale(1.0f);
        Random::seed(11);
        Log::setQuiet(true);
        Log::setSink([](std::string_view line,
                        void* self) { static_cast<PoliceFixture*>(self)->log.emplace_back(line); },
                     this);
        scene.addSystem(&physics);
        scene.addSystem(&nav);
        scene.addSystem(&animation);
        SceneObject& lawn = scene.createObject("Ground");
        lawn.setTag("Ground");
        lawn.transform().setPosition({0, -0.5f, 0});
        auto& c = lawn.addComponent<BoxCollider>();
        c.setSize({240, 1, 240});
        c.setNavigationWalkable(true);
        ASSERT_TRUE(nav.buildFromScene());

        SceneObject& g = scene.createObject("gameController", nullptr, false);
        ggc = &g.addComponent<gameController>();
        gameController::ggc = ggc;
        ggc->gameActive = true;
        ggc->tutorial_completed = true;
        ggc->current_control_setting = "arrows";
        SceneObject& f = scene.createObject("PlayerFlags", nullptr, false);
        flags = &f.addComponent<playerController>();
        ggc->char_obj = flags;
        target = &scene.createObject("Target");
        spawn = &scene.createObject("Spawn");
    }
    void TearDown() override {
        gameController::ggc = nullptr;
        Log::setSink(nullptr, nullptr);
        Log::setQuiet(false);
    }

    // The officer of slot `slot`, made and placed at `at` the way the session's spawn does it.
    AIController& officer(glm::vec3 at, int slot = 0, Transform* chase = nullptr) {
        PolicemanDef def;
        def.enemy_id = slot;
        def.player = chase ? chase : &target->transform();
        AIController& ai = makePoliceman(scene, nullptr, def);
        ggc->politie.resize(std::max(ggc->politie.size(), size_t(slot + 1)), nullptr);
        ggc->politie[size_t(slot)] = &ai.gameObject();
        ggc->politie_active.resize(ggc->politie.size(), false);
        place(ai, at);
        return ai;
    }
    void place(AIController& ai, glm::vec3 at) {
        spawn->transform().setPosition(at);
        ai.gameObject().setActive(true);
        ai.resetAI(&spawn->transform());
        ggc->politie_active[size_t(ai.enemy_id)] = true;
        ggc->police_active += 1;
    }
    // The playable character, facing +z at `at`, as the chase target and the session's player.
    playerController& runner(glm::vec3 at, float yaw = 0.0f) {
        PlayerCharacterDef def;
        PlayerCharacter pc = makePlayerCharacter(scene, nullptr, def);
        pc.object->transform().setPosition(at);
        pc.object->transform().setRotation(glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)));
        ggc->char_obj = pc.controller;
        return *pc.controller;
    }

    void run(float seconds) {
        const int frames = int(seconds / kStep + 0.5f);
        for (int i = 0; i < frames; ++i) scene.runFrame(kStep);
    }
    // Runs physics steps until pred holds or the time is up; false when it never held.
    template <class P> bool runUntil(float seconds, P pred) {
        for (float t = 0.0f; t < seconds; t += kStep) {
            if (pred()) return true;
            scene.runFrame(kStep);
        }
        return pred();
    }
    static float flat(glm::vec3 a, glm::vec3 b) {
        return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z));
    }
    int logged(const std::string& line) const { return int(std::count(log.begin(), log.end(), line)); }

    Scene scene;
    PhysicsWorld physics{scene};
    Navigation nav{scene};
    AnimationSystem animation;
    gameController* ggc = nullptr;
    playerController* flags = nullptr;
    SceneObject* target = nullptr;
    SceneObject* spawn = nullptr;
    std::vector<std::string> log;
};

} // namespace tp::test
