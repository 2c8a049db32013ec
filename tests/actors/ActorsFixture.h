#pragma once
// A scene with real physics and a ground slab, a session controller in a running game (its
// object stays off so its own start-up keeps out of the way) and a progression controller;
// mission events sent by breaks are collected in `events`.
#include "actors/enemyHumanController.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "progression/progressController.h"
#include "session/gameController.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tp::test {

inline std::vector<std::string> events;

class ActorsFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        Time::reset();
        Random::seed(7);
        Log::setQuiet(true);
        events.clear();
        enemyHumanController::missionObserver = [](const std::string& e) { events.push_back(e); };
        scene.addSystem(&physics);
        SceneObject& g = scene.createObject("gameController", nullptr, false);
        ggc = &g.addComponent<gameController>();
        ggc->gameActive = true;
        gameController::ggc = ggc;
        pgc = &g.addComponent<progressController>();
        progressController::pgc = pgc;
        SceneObject& ground = scene.createObject("Ground");
        ground.setTag("Ground");
        ground.transform().setPosition({0, -0.5f, 0});
        ground.addComponent<BoxCollider>().setSize({200, 1, 200});
    }
    void TearDown() override {
        enemyHumanController::missionObserver = nullptr;
        gameController::ggc = nullptr;
        progressController::pgc = nullptr;
        Log::setQuiet(false);
    }
    void run(float seconds, float dt = 1.0f / 60.0f) {
        const int frames = int(seconds / dt + 0.5f);
        for (int i = 0; i < frames; ++i) scene.runFrame(dt);
    }
    // A moving body with a tag (the player, its trail, a meteor), kinematic unless dynamic.
    SceneObject& mover(const char* tag, glm::vec3 at, bool dynamic = false) {
        SceneObject& o = scene.createObject(tag);
        o.setTag(tag);
        o.transform().setPosition(at);
        o.addComponent<BoxCollider>().setSize(glm::vec3(0.8f));
        o.addComponent<Rigidbody>().setKinematic(!dynamic);
        return o;
    }
    // Walks o to the target over a few frames, so triggers see it arrive.
    void walk(SceneObject& o, glm::vec3 to, int frames = 10) {
        const glm::vec3 from = o.transform().position();
        for (int i = 1; i <= frames; ++i) {
            o.transform().setPosition(from + (to - from) * (float(i) / float(frames)));
            scene.runFrame(1.0f / 60.0f);
        }
    }

    Scene scene;
    PhysicsWorld physics{scene};
    gameController* ggc = nullptr;
    progressController* pgc = nullptr;
};

} // namespace tp::test
