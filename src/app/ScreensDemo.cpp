/*
 * Shows the game's screens in fixed poses, with made-up scores and without a run being played. The
 * constructor builds a small park and two inactive controllers, then has buildScreens make the
 * screens that the controllers point to. pose() first hides what earlier poses showed and then
 * switches on what the chosen one needs. The screens' own buttons are wired to pose() as well, so
 * pressing them leads from one pose to another.
 */
#include "app/ScreensDemo.h"

#include "park/screens/Screens.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFactory.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/VectorImage.h"
#include "player/playerController.h"
#include "session/gameController.h"
#include "session/scoreBannerController.h"

namespace tp {
namespace {

std::shared_ptr<Material> colour(const char* name, glm::vec3 c) {
    auto m = std::make_shared<Material>(name);
    m->setColor("_BaseColor", glm::vec4(c, 1.0f));
    return m;
}

void prop(Scene& scene, const char* name, std::shared_ptr<Mesh> mesh, glm::vec3 c, glm::vec3 at) {
    SceneObject& o = scene.createObject(name);
    o.transform().setPosition(at);
    o.addComponent<MeshRenderer>(std::move(mesh), colour(name, c));
}

void park(Scene& scene) {
    SceneObject& cam = scene.createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({0.0f, 7.0f, -11.0f});
    cam.transform().lookAt({0.0f, 0.5f, 4.0f});
    cam.addComponent<Camera>().fieldOfView = 55.0f;
    SceneObject& sun = scene.createObject("Sun");
    sun.transform().setEulerAngles({50.0f, -35.0f, 0.0f});
    sun.addComponent<DirectionalLight>();
    prop(scene, "Lawn", MeshFactory::plane({300, 300}), {0.42f, 0.78f, 0.33f}, {0, 0, 10});
    prop(scene, "Bench", MeshFactory::box({2.0f, 0.6f, 0.7f}), {0.85f, 0.45f, 0.2f}, {-2.5f, 0.3f, 3.0f});
    prop(scene, "Ball", MeshFactory::sphere(0.6f, 16, 10), {1.0f, 0.85f, 0.2f}, {2.2f, 0.6f, 2.0f});
    for (int i = 0; i < 8; ++i) {
        // The trees stand in pairs, one on each side: tree 3 is on the right at x = 5 + 0 = 5 and
        // z = 1 + 3 * 1 = 4.
        const float x = (i % 2 ? 1.0f : -1.0f) * (5.0f + float(i % 3));
        const float z = 1.0f + 3.0f * float(i / 2);
        prop(scene, "Trunk", MeshFactory::cylinder(0.2f, 1.2f, 8), {0.55f, 0.36f, 0.2f}, {x, 0.6f, z});
        prop(scene, "Crown", MeshFactory::cone(1.0f, 2.4f, 9), {0.2f, 0.62f, 0.28f}, {x, 2.3f, z});
    }
}

// Only plays the state and ignores null. Unlike the overload for objects, it doesn't switch the
// object on.
void show(Animator* a, const char* state = "show") {
    if (a) a->play(state);
}
void show(SceneObject* o, const char* state = "show") {
    if (!o) return;
    // Switched on before the animator plays. An object without an Animator simply becomes active,
    // because the null then passes through the other overload.
    o->setActive(true);
    show(o->getComponent<Animator>(), state);
}

} // namespace

const std::vector<std::pair<ScreensDemo::Pose, const char*>>& ScreensDemo::poses() {
    static const std::vector<std::pair<Pose, const char*>> all{{Pose::Home, "home"},         {Pose::Run, "run"},
                                                               {Pose::GameOver, "gameover"}, {Pose::Settings, "settings"},
                                                               {Pose::Paused, "paused"},     {Pose::Wardrobe, "wardrobe"}};
    return all;
}

ScreensDemo::ScreensDemo(Scene& scene) : scene_(scene) {
    park(scene);
    // The controllers stay inactive: the demo poses the screens itself.
    SceneObject& session = scene.createObject("GameController", nullptr, false);
    ggc_ = &session.addComponent<gameController>();
    SceneObject& character = scene.createObject("Character", nullptr, false);
    character.transform().setPosition({0.0f, 1.0f, 2.0f});
    player_ = &character.addComponent<playerController>();
    ggc_->char_obj = player_;
    // Code that goes through the global now reaches the same controller as ggc_.
    gameController::ggc = ggc_;
    SceneObject& camPoint = scene.createObject("cam_pos");
    camPoint.transform().setPosition({0.0f, 7.0f, -11.0f});
    ggc_->cam_pos = &camPoint.transform();

    ScreenActions a;
    // Returns a callback that changes to pose p when it is called. It captures this, so the
    // ScreensDemo must outlive the buttons that hold these callbacks.
    auto to = [this](Pose p) { return [this, p] { pose(p); }; };
    a.uiPlayGame = a.resumeGame = a.tryAgain = to(Pose::Run);
    a.pauseGame = to(Pose::Paused);
    // Quitting a paused run leads to the game-over pose, while the plain quit below goes home.
    a.quitGame_pause = to(Pose::GameOver);
    a.quitGame = a.hidePopup = to(Pose::Home);
    a.showSettings = to(Pose::Settings);
    a.showCustomize = to(Pose::Wardrobe);
    buildScreens(scene, *ggc_, *player_, a);
}

// Null entries in the first list are skipped. Objects that aren't listed, such as home_screen and
// the single popups, keep their last state, so pose() has to set them itself where they matter.
void ScreensDemo::hideAll() {
    gameController& g = *ggc_;
    for (SceneObject* o : {g.menu_screen, g.gameui_screen, g.popup_container, g.popup_back_btn, g.quit_btn, g.settings_icon,
                           g.go_title, g.go_screen, g.escape_btn, g.customize_screen, g.score_pos,
                           g.powerup_title ? &g.powerup_title->gameObject() : nullptr})
        if (o) o->setActive(false);
    for (SceneObject* o : g.tutorial_steps) o->setActive(false);
    for (SceneObject* o : g.score_banners) o->setActive(false);
}

void ScreensDemo::pose(Pose p) {
    gameController& g = *ggc_;
    hideAll();
    switch (p) {
    case Pose::Home:
    // Settings is the home screen with a popup on top, so both share this setup.
    case Pose::Settings:
        g.menu_screen->setActive(true);
        show(g.home_screen);
        show(g.play_btn, "default");
        if (p == Pose::Settings) {
            show(g.popup_container);
            show(g.popup_back_btn);
            // Leaves only popup 1 active, whichever was open before; the list needs at least two
            // entries.
            for (SceneObject* o : g.popups) o->setActive(o == g.popups[1]);
            for (SceneObject* b : {g.resolution_high_btn, g.quality_high_btn, g.fps_60_btn, g.audio_on_btn, g.music_on_btn,
                                   g.controls_two_finger})
                show(b, "enable");
        }
        break;
    case Pose::Wardrobe:
        g.menu_screen->setActive(true);
        // The home screen shares menu_screen with the wardrobe and may still be on from an earlier
        // pose, so it is switched off by name.
        g.home_screen->setActive(false);
        show(g.customize_screen);
        show(g.quit_btn);
        break;
    case Pose::Run:
    case Pose::Paused:
        g.gameui_screen->setActive(true);
        show(g.game_ui);
        show(player_->game_controls);
        g.score_txt->setText("12580");
        show(g.score_anim, "score_pop_1");
        // Every star is made active and only the animation state differs: stars 0 to 2 play
        // "show", the rest "default".
        for (size_t i = 0; i < g.wanted_stars.size(); ++i) show(g.wanted_stars[i], i < 3 ? "show" : "default");
        g.charge_progress->fillAmount = 0.62f;
        show(g.sugar_ring, "increase");
        show(player_->charge_btn, "enable");
        show(&g.powerup_ui_anim->gameObject(), "enable");
        g.powerup_ui_anim->setFloat("duration", 0.2f);
        if (auto* icon = g.powerup_ui->gameObject().findChild("icon")->getComponent<Image>()) icon->sprite = g.powerup_sprites[0];
        g.powerup_title->gameObject().getComponent<Image>()->sprite = g.powerup_titles[0];
        show(&g.powerup_title->gameObject(), "showOut");
        // Needs at least three banners. They step to the right, up and towards the camera: banner
        // 1 lands at (-0.1, 2.0, 2.0) and is the one that reads +137.
        for (int i = 0; i < 3; ++i) {
            SceneObject* b = g.score_banners[size_t(i)];
            b->setActive(true);
            b->transform().setPosition({-2.5f + 2.4f * float(i), 1.6f + 0.4f * float(i), 3.0f - float(i)});
            b->getComponent<scoreBannerController>()->setScoreText(i == 1 ? "+137" : "+125");
        }
        // Paused builds on the whole run setup, then adds its own panel and icon. The "hide" comes
        // last so that it replaces the "show" started above. tutorial_steps needs at least 11
        // entries.
        if (p == Pose::Paused) {
            show(g.tutorial_steps[10]);
            show(g.settings_icon);
            g.game_ui->play("hide");
        }
        break;
    case Pose::GameOver:
        g.gameui_screen->setActive(true);
        // This pose can be chosen without Run before it, so the object is switched on here before
        // its "hide" state plays.
        g.game_ui->gameObject().setActive(true);
        g.game_ui->play("hide");
        show(player_->game_controls, "hide");
        g.score_txt->setText("12580");
        g.final_score->setText("12580");
        g.final_score_label->setText("NEW HIGHSCORE:");
        show(g.go_title);
        show(g.go_screen);
        show(g.go_btns);
        show(g.quit_btn);
        break;
    }
}

} // namespace tp
