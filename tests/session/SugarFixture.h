/*
 * Builds a fresh scene per test and leaves a run in progress, so a test starts from an emptied
 * sugar meter and a finished tutorial. SetUp first creates the player and the session controller
 * on inactive objects, fills in the references, then activates the controller and runs one frame
 * before it sets the run state. Tests then act through g and move time on with run. The small
 * readers report what the controller did to the head, the meter and the title picture. TearDown
 * clears the static controller pointer and the time scale, which would otherwise carry over into
 * the next test.
 */
#pragma once
// A running session controller with the sugar meter, the power-up button, titles, head, magnet
// and particle references the in-run UI gives it, each a real animation state machine or
// particle system that records what was played. The player sits on an inactive object: only
// the members the session controller reads and writes are used.
#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/VectorImage.h"
#include "player/playerController.h"
#include "session/gameController.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <string>

namespace sugar_test {

using namespace tp;

class SugarFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        Time::reset();
        Time::setTimeScale(1.0f);
        Random::seed(99);
        Log::setQuiet(true);
        SceneObject& character = scene.createObject("Character", nullptr, false);
        player = &character.addComponent<playerController>();
        player->charge_btn = animator("charge_btn", {"default", "enable", "use", "use_last"});
        player->grace_anim = animator("grace", {"default", "show"});
        player->cam_anim = animator("cam", {"default"});

        // Created inactive and switched on only after the wiring below, so the controller never
        // runs a frame with half its references empty.
        SceneObject& session = scene.createObject("GameController", nullptr, false);
        g = &session.addComponent<gameController>();
        g->char_obj = player;
        g->head_scale = &scene.createObject("head").transform();
        g->charge_progress = &scene.createObject("meter").addComponent<Image>();
        g->sugar_ring = animator("ring", {"default", "increase", "use"});
        g->head = animator("head_anim", {"default", "grow", "shrink"});
        g->sugarrush_overlay = &animator("overlay", {"default", "show", "hide"})->gameObject();
        g->sugarrush_title = &animator("rush_title", {"default", "showOut"})->gameObject();
        g->sugarrush_particles = particles("rush_particles");
        g->speed_particles = particles("speed_particles");
        g->magnet_particles = particles("magnet_particles");
        g->magnet = &animator("magnet", {"default", "spawn", "hide"})->gameObject();
        scene.createObject("magnet_model", g->magnet);
        g->magnet->setActive(false);
        g->score_pos = &scene.createObject("score_pos");
        g->powerup_title = animator("powerup_title", {"default", "showOut"});
        g->powerup_title->gameObject().addComponent<Image>();
        // Title sprites carry ids 100 to 113 and the power-up sprites count from 0, so an id read
        // back tells which list a picture came from.
        for (int i = 0; i < 14; ++i) g->powerup_titles.push_back(sprite(100 + i));
        for (int i = 0; i < gameController::kPowerupSlots; ++i) g->powerup_sprites.push_back(sprite(i));
        g->powerup_ui_anim = animator("powerup_btn", {"default", "spawn", "activate", "enable", "hide"});
        SceneObject& btn = g->powerup_ui_anim->gameObject();
        g->powerup_ui = &btn.addComponent<VectorImage>();
        icon = &scene.createObject("icon", &btn).addComponent<Image>();
        btn.setActive(false);
        session.setActive(true);
        scene.runFrame(1.0f / 60.0f);
        // Set after the first frame, so nothing the controller does while starting up can
        // overwrite the run state the tests rely on.
        g->tutorial_completed = true;
        g->gameActive = true;
        g->current_control_setting = "arrows";
        g->resetCharge();
    }
    void TearDown() override {
        // The scene is a member and dies only after TearDown, so the static pointer is dropped
        // here, before the controller it names is gone.
        gameController::ggc = nullptr;
        Time::setTimeScale(1.0f);
        Log::setQuiet(false);
    }

    Animator* animator(const std::string& name, std::initializer_list<const char*> states) {
        auto& a = scene.createObject(name).addComponent<Animator>();
        for (const char* s : states) a.addState({s, std::make_shared<AnimationClip>(s)});
        // The default is chosen by name, so each list of states passed in has to contain
        // "default".
        a.setDefaultState("default");
        return &a;
    }
    ParticleSystem* particles(const std::string& name) {
        return &scene.createObject(name).addComponent<ParticleSystem>();
    }
    // Sprites told apart by their uv corner.
    static Sprite sprite(int id) {
        Sprite s;
        s.uvMin = glm::vec2(float(id), 0.0f);
        return s;
    }
    static int spriteId(const Sprite& s) { return int(s.uvMin.x); }
    int titleShown() const { return spriteId(g->powerup_title->gameObject().getComponent<Image>()->sprite); }

    void run(float seconds, float dt = 1.0f / 60.0f) {
        // The small slack keeps a rounding shortfall in t from adding a frame. With dt 0.25,
        // run(0.5f) gives frames at t = 0 and 0.25, so two.
        for (float t = 0.0f; t < seconds - 1e-6f; t += dt) scene.runFrame(dt);
    }
    float headScale() const { return g->head_scale->localScale().x; }
    float fill() const { return g->charge_progress->fillAmount; }
    // Lands a held slot on the button and uses it, as the "activate" event does.
    void hold(int slot) {
        // The button is on and the slot is set before enablePowerup is called, because the call
        // takes no argument and works from the controller's own state.
        g->powerup_ui_anim->gameObject().setActive(true);
        g->activePowerup = slot;
        g->enablePowerup();
    }

    Scene scene;
    gameController* g = nullptr;
    playerController* player = nullptr;
    Image* icon = nullptr;
};

} // namespace sugar_test
