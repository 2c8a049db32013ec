#pragma once
// The playable character as the park builds it (body, capsule, animator, whirlwind, shock wave,
// anti-tunnelling guard) standing on a ground slab in a scene with real physics and animation,
// next to a session controller in a running game whose object stays off (its own start-up keeps
// out of the way). The get-up bar and the controls are real animation state machines.
#include "park/world/PlayerCharacter.h"
#include "platform/animation/AnimationClip.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Image.h"
#include "player/DontGoThroughThings.h"
#include "player/playerController.h"
#include "session/gameController.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <string>

namespace player_test {

using namespace tp;

class PlayerFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        Time::reset();
        Time::setTimeScale(1.0f);
        Random::seed(5);
        Log::setQuiet(true);
        scene.addSystem(&physics);
        scene.addSystem(&animation);
        SceneObject& ground = scene.createObject("Ground");
        ground.setTag("Ground");
        ground.transform().setPosition({0, -0.5f, 0});
        ground.addComponent<BoxCollider>().setSize({200, 1, 200});

        ggc = &scene.createObject("GameController", nullptr, false).addComponent<gameController>();
        gameController::ggc = ggc;
        ggc->gameActive = true;
        ggc->tutorial_completed = true;

        hero = makePlayerCharacter(scene, nullptr, {});
        p = hero.controller;
        ggc->char_obj = p;
        ggc->collider_script = hero.antiTunnel;
        p->game_controls = animator("controls", {"default", "show", "hide"});
        p->grace_anim = animator("grace", {"default", "show"});
        p->cam_anim = animator("cam", {"default", "cameraZoomReverse"});
        p->charge_btn = animator("charge_btn", {"default"});
        Animator* bar = animator("progressbar", {"default", "show", "hide", "tap"});
        p->progressbar = &bar->gameObject();
        p->progressbar_fill = &scene.createObject("fill", p->progressbar).addComponent<Image>();
        p->progressbar->setActive(false);
        run(0.2f); // settles on the ground
    }
    void TearDown() override {
        gameController::ggc = nullptr;
        Log::setQuiet(false);
    }

    Animator* animator(const std::string& name, std::initializer_list<const char*> states) {
        auto& a = scene.createObject(name).addComponent<Animator>();
        for (const char* s : states) a.addState({s, std::make_shared<AnimationClip>(s)});
        a.setDefaultState("default");
        return &a;
    }
    void run(float seconds, float dt = 1.0f / 60.0f) {
        const int frames = int(seconds / dt + 0.5f);
        for (int i = 0; i < frames; ++i) scene.runFrame(dt);
    }
    float fill() const { return p->progressbar_fill->fillAmount; }
    Rigidbody& body() const { return *hero.body; }

    Scene scene;
    PhysicsWorld physics{scene};
    AnimationSystem animation;
    gameController* ggc = nullptr;
    PlayerCharacter hero;
    playerController* p = nullptr;
};

} // namespace player_test
