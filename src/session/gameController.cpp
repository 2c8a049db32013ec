// Start-up, the screens and the popups of the session controller.
#include "session/gameController.h"

#include "platform/animation/Animator.h"
#include "platform/core/AppFocus.h"
#include "platform/core/Automation.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Text.h"
#include "player/playerController.h"
#include "session/gameControllerUtil.h"

using namespace session;
#include "session/prefKeys.h"

using namespace tp;

void gameController::awake() {
    ggc = this;
    // A scene that sets no presets of its own uses the platform's three.
    if (!assetlow) assetlow = &RenderPipelineAsset::low();
    if (!assetmedium) assetmedium = &RenderPipelineAsset::medium();
    if (!assethigh) assethigh = &RenderPipelineAsset::high();
    if (!current_pipeline_asset) current_pipeline_asset = &RenderPipelineAsset::current();
    Automation::registerComponent("ggc", this);
}

void gameController::start() {
    ggc = this;
    focusLossesSeen_ = AppFocus::lossCount();
    loadSettings();
    onStartAnalytics();
    score = 0.0f;
    setActive(gameui_screen, false);
    setText(score_txt, formatScore(score));
    tutorial_completed = Prefs::instance().getInt(prefKeys::tutorial_completed) == 1;
    if (tutorial_completed) {
        setCameras(true);
        setActive(game_character, false);
        setActive(ui_character, true);
        setActive(tutorial_scene, false);
        setActive(tutc, false);
        setActive(ui_cam, true);
        showHome();
    } else {
        if (cams.size() > 1 && cams[1]) cams[1]->gameObject().setActive(false);
        loadTutorial();
    }
}

void gameController::update() {
    // The sound service registers on its own first frame, after this component's start.
    if (!musicApplied_) applyMusicSetting();
    // A window turned between a phone's shape and a tablet's gets the layout of its new shape.
    if (layoutTablet_ && *layoutTablet_ != IsTablet()) applyControlLayout(current_control_setting);
    pauseOnFocusLoss();
}

// Sent to the background (the window lost focus): a run in play stops behind the pause panel
// and stays paused when the player comes back, until they resume. A game already stopped (paused,
// a help panel up) or not in play is left as it is.
void gameController::pauseOnFocusLoss() {
    if (AppFocus::lossCount() == focusLossesSeen_) return;
    focusLossesSeen_ = AppFocus::lossCount();
    if (current_menu == "game" && gameActive && Time::timeScale() > 0.0f) pauseGame();
}

void gameController::setCameras(bool menu) {
    if (cams.size() > 0 && cams[0]) cams[0]->setEnabled(menu);
    if (cams.size() > 1 && cams[1]) {
        // A first start went through the tutorial with the game camera's object switched off;
        // every later run needs it on again.
        if (!menu) cams[1]->gameObject().setActive(true);
        cams[1]->setEnabled(!menu);
    }
}

void gameController::showHome() {
    setActive(go_title, false);
    setActive(go_screen, false);
    setActive(home_screen, true);
    setActive(menu_screen, true);
    setActive(play_btn, true);
    setActive(tutorial_scene, false);
    setActive(menu_wereld, true);
    setActive(game_wereld, false);
    // A drone out when the world went away would otherwise still count as out at home.
    disableDrone();
    setPoliceReachable(false);
    setActive(game_character, false);
    setActive(gameui_screen, false);
    setActive(ui_character, true);
    current_menu = "home";
    setActive(ui_cam, true);
    fadeMusic(MusicTrack::Intro, true);
    setCameras(true);
    startRoutine(gameOverCleanup());
}

Routine gameController::gameOverCleanup() {
    co_await waitSeconds(0.5);
    setActive(go_btns, false);
    setActive(go_screen, false);
}

void gameController::uiPlayGame() {
    setActive(transition, true);
    play(transition, "show");
    fadeMusic(MusicTrack::Intro, false);
    startRoutine(menuRoutine());
}

Routine gameController::menuRoutine() {
    co_await waitSeconds(1.0);
    setActive(play_btn, false);
    fadeMusic(MusicTrack::Game, true);
}

void gameController::showCustomize() {
    play(home_screen, "hide");
    startRoutine(customizeRoutine());
}

Routine gameController::customizeRoutine() {
    co_await waitSeconds(0.25);
    current_menu = "customize";
    wardrobeCheckEquipped();
    setActive(quit_btn, true);
    play(quit_btn, "show");
    setActive(customize_screen, true);
    wardrobeResetContainers();
    play(customize_screen, "show");
    if (Prefs::instance().getInt(prefKeys::customize_tut) != 1) {
        SceneObject* panel = helpPanel(7);
        setActive(panel, true);
        play(panel, "show");
        Prefs::instance().setInt(prefKeys::customize_tut, 1);
    }
}

void gameController::hideCustomize() {
    current_menu = "home";
    wardrobeCheckEquipped();
    wardrobeHideColors();
    wardrobeResetRotation();
    setActive(ui_cam, true);
    play(quit_btn, "hide");
    play(customize_screen, "hide");
    // The wardrobe's help belongs to the wardrobe: left up, it would sit over the home screen.
    if (SceneObject* help = helpPanel(7); help && help->activeSelf()) play(help, "hide");
    setActive(home_screen, true);
    play(home_screen, "show");
}

void gameController::showPopup(int entry, const std::string& name) {
    setActive(popup_container, true);
    play(popup_container, "show");
    bringBack(popup_back_btn);
    for (SceneObject* p : popups) setActive(p, false);
    if (entry < int(popups.size())) setActive(popups[entry], true);
    current_popup = name;
}

void gameController::showHighScores() {
    showPopup(0, "highscores");
    highScoresStartLoad();
}

void gameController::showSettings() {
    showPopup(1, "settings");
    loadSettings();
}

void gameController::showShop() { showPopup(2, "shop"); }
void gameController::showCredits() { showPopup(3, "credits"); }

void gameController::showObjectives() {
    showPopup(4, "objectives");
    progressLoadObjectives();
}

void gameController::hidePopup() {
    play(popup_back_btn, "hide");
    current_popup = "";
    play(popup_container, "hide");
}

SceneObject* gameController::helpPanel(int index) const {
    return index >= 0 && index < int(tutorial_steps.size()) ? tutorial_steps[index] : nullptr;
}

void gameController::expose(FieldTable& t) {
    // The texts are walked as their scene objects (".active", ".position", ".text").
    t.computed("score_txt", [this] { return Value(makeObjectNode(score_txt ? &score_txt->gameObject() : nullptr)); });
    t.computed("final_score", [this] {
        return Value(makeObjectNode(final_score ? &final_score->gameObject() : nullptr));
    });
    t.computed("final_score_label", [this] {
        return Value(makeObjectNode(final_score_label ? &final_score_label->gameObject() : nullptr));
    });
    exposeWaves(t);
}

// A scene torn down (a test's, or the app's at exit) leaves no pointer to this behind.
void gameController::onDestroy() {
    if (ggc != this) return;
    ggc = nullptr;
    Automation::unregisterRoot("ggc");
}
