#pragma once
// A scene with the UI and animation systems, a session controller and a player on inactive
// objects (their logic is not under test here), and the screens built over them.
#include "park/screens/Screens.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/core/Input.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/ui/UiSystem.h"
#include "player/playerController.h"
#include "session/gameController.h"

#include <gtest/gtest.h>

namespace screens_test {

class ScreensFixture : public ::testing::Test {
protected:
    void SetUp() override {
        tp::Input::instance().reset();
        tp::Input::instance().setScreenSize({1080, 1920});
        scene.addSystem(&anim);
        scene.addSystem(&ui);
        session = &scene.createObject("GameController", nullptr, false);
        ggc = &session->addComponent<gameController>();
        character = &scene.createObject("Character", nullptr, false);
        player = &character->addComponent<playerController>();
    }
    void TearDown() override {
        scene.removeSystem(&ui);
        scene.removeSystem(&anim);
        gameController::ggc = nullptr;
        tp::Time::setTimeScale(1.0f);
        tp::Input::instance().reset();
    }
    void build() { buildScreens(scene, *ggc, *player); }
    void build(const ScreenActions& a) { buildScreens(scene, *ggc, *player, a); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) scene.runFrame(1.0f / 60.0f);
    }
    // What the console's `press PATH` does: a tap on the button's centre.
    bool press(const std::string& path) {
        float x = 0, y = 0;
        if (!ui.buttonCentre(scene, path, x, y).empty()) return false;
        tp::Input::instance().queueTouch(0, tp::TouchPhase::Began, {x, y});
        frames(1);
        tp::Input::instance().queueTouch(0, tp::TouchPhase::Ended, {x, y});
        frames(1);
        return true;
    }

    tp::Scene scene;
    tp::AnimationSystem anim;
    tp::UiSystem ui;
    tp::SceneObject* session = nullptr;
    tp::SceneObject* character = nullptr;
    gameController* ggc = nullptr;
    playerController* player = nullptr;
};

} // namespace screens_test
