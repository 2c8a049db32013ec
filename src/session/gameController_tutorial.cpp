// The first-start tutorial (four steps, each opened by a help panel and closed by a tutorial
// mission of the progression controller) and the one-time help panels (hints) that appear in
// and after it.
#include "session/gameController.h"

#include "platform/core/Time.h"
#include "platform/storage/Prefs.h"
#include "player/playerController.h"
#include "progression/progressController.h"
#include "session/candyController.h"
#include "session/gameControllerUtil.h"
#include "session/prefKeys.h"

using namespace tp;
using namespace session;

namespace {

constexpr int kStepPanels = 5;    // help panels 0..4
constexpr int kGetUpPanel = 5;
constexpr int kWaterPanel = 6;
constexpr int kWardrobePanel = 7;
constexpr int kHatsPanel = 9;
constexpr int kPausePanel = 10;
constexpr int kHeadButtPanel = 11;
constexpr int kCapsulePanel = 12;
constexpr int kMissionsPanel = 13;

void tutorialMission() {
    if (auto* pgc = progressController::pgc) pgc->getTutorialMission();
}

} // namespace

// --- time and panels ---

// The panels that stop the game while they are up: the step panels, the get-up help, the
// hints and the pause panel. The water and wardrobe panels leave time alone.
bool gameController::panelStopsTime(int index) const {
    if (index < kStepPanels) return index >= 0;
    return index == kGetUpPanel || index == kHatsPanel || index == kPausePanel || index == kHeadButtPanel ||
           index == kCapsulePanel || index == kMissionsPanel;
}

// A hint that comes while another card that stops the game is up waits until that card is
// closed: stacked, the hint would cover the card, and its OK would give time back under it.
void gameController::stopTimeForPanel(int index) {
    if (index >= 0 && index < 32 && anotherCardUp(index)) {
        pendingHints_ |= 1u << unsigned(index);
        return;
    }
    Time::setTimeScale(0.0f);
    hideScoreTitle();
    bringBack(helpPanel(index));
}

// The first hint that waited, shown now that the card above it has gone; false when none did.
bool gameController::showPendingHint() {
    for (int i = 0; i < 32; ++i) {
        if (!(pendingHints_ & (1u << unsigned(i)))) continue;
        pendingHints_ &= ~(1u << unsigned(i));
        if (!helpPanel(i)) continue;
        stopTimeForPanel(i);
        return true;
    }
    return false;
}

bool gameController::anotherCardUp(int index) const {
    for (int i = 0; i < int(tutorial_steps.size()); ++i) {
        if (i == index || !panelStopsTime(i)) continue;
        SceneObject* p = tutorial_steps[size_t(i)];
        if (!p || !p->activeInHierarchy()) continue;
        auto* a = p->getComponent<Animator>();
        if (a && a->isPlaying("hide")) continue; // on its way out
        return true;
    }
    return false;
}

// Closing one panel gives time back only when no other panel that stops time is still up (an
// open pause above all): a hint closed under the pause panel leaves the game paused. A hint
// that waited for this one comes up instead.
void gameController::resumeTimeAfterPanel(int index) {
    if (anotherCardUp(index)) return;
    if (showPendingHint()) return;
    Time::setTimeScale(1.0f);
}

void gameController::showTutorialStep() {
    hideScoreTitle();
    SceneObject* panel = helpPanel(tutorial_step);
    bringBack(panel);
    play(panel, "show");
}

void gameController::hideTutorialSteps() {
    for (SceneObject* p : tutorial_steps) setActive(p, false);
}

// Everything the tutorial may have left on the screen, when it is abandoned from the pause panel.
void gameController::hideTutorialCards() {
    pendingHints_ = 0;
    for (int i = 0; i < int(tutorial_steps.size()); ++i)
        if (i != kPausePanel) setActive(tutorial_steps[size_t(i)], false);
    setActive(tutorial_start_btn, false);
    // The first step hides the charge button; the runs after the tutorial need it.
    setActive(charge_btn, true);
}

void gameController::setPoliceReachable(bool on) {
    setActive(police_pool, on);
}

// Every officer back in the pool and off the count: a step rebuilt after a water fall starts
// with nobody out, and the officer who was out is not counted again.
void gameController::takeTutorialPoliceBack() {
    for (size_t i = 0; i < politie.size(); ++i) {
        setActive(politie[i], false);
        if (i < politie_active.size()) politie_active[i] = false;
    }
    police_active = 0;
    pid = 0;
}

// --- the tutorial ---

void gameController::loadTutorial() {
    setActive(tutc, true);
    setActive(tutorial_scene, true);
    setActive(ui_cam, false);
    setActive(game_character, true);
    setActive(ui_character, false);
    setActive(home_screen, false);
    setActive(menu_screen, false);
    setActive(play_btn, false);
    setActive(menu_wereld, true);
    setActive(game_wereld, false);
    // The tutorial set's own camera follows the character; the menu camera would show the podium.
    if (!cams.empty() && cams[0]) cams[0]->setEnabled(false);
    setPoliceReachable(true);
    current_menu = "tutorial";
    candy_stack = 0.0f;
    if (head_scale) head_scale->setLocalScale(glm::vec3(1.0f));
    for (size_t i = 0; i < tut_items.size() && i < 2; ++i) setActive(tut_items[i], true);
    for (SceneObject* o : tut_snoep) setActive(o, false);
    for (SceneObject* o : tut_powerups) setActive(o, false);
    // The character waits on the start pad, framed by the set's camera, until the first step.
    if (char_obj && tutorial_start_position)
        char_obj->transform().setPositionAndRotation(tutorial_start_position->position(),
                                                     tutorial_start_position->rotation());
    bringBack(tutorial_start_btn);
}

void gameController::startTutorial() {
    if (current_menu != "tutorial") return; // one start per loaded set
    setActive(tutorial_start_btn, false);
    pendingHints_ = 0;
    resetRunState();
    if (powerup_ui_anim) powerup_ui_anim->gameObject().setActive(false);
    setActive(Drone, false);
    drone_active = false;
    setActive(tutc, false);
    for (size_t i = 0; i < politie.size(); ++i) {
        setActive(politie[i], false);
        if (politie[i]) politie[i]->setField("enemy_id", Value(int(i)));
        if (i < politie_active.size()) politie_active[i] = false;
    }
    fadeMusic(MusicTrack::Game, true);
    if (auto* pgc = progressController::pgc) pgc->resetStats();
    score_banner_index = 0;
    for (SceneObject* b : score_banners) setActive(b, false);
    resetCharge();
    tutorial_step = 0;
    for (SceneObject* o : tut_snoep) setActive(o, false);
    for (SceneObject* o : tut_powerups) setActive(o, false);
    hideTutorialSteps();
    // The step panels stop time until their button, as every later step's panel does.
    Time::setTimeScale(0.0f);
    showTutorialStep();
    setActive(go_btns, false);
    setActive(go_screen, false);
    current_menu = "game";
}

void gameController::continueTutorial() {
    Time::setTimeScale(1.0f);
    bool stepStarted = true;
    switch (tutorial_step) {
    case 0:
        startTutorialStep1();
        break;
    case 1:
        startTutorialStep2();
        break;
    case 2:
        startTutorialStep3();
        break;
    case 3:
        startTutorialStep4();
        break;
    default:
        stepStarted = false;
        break;
    }
    if (stepStarted) {
        // A hint asked for while the step's card was up comes now, over the running step.
        showPendingHint();
        return;
    }
    if (tutorial_completed) return; // a second press on the closing panel
    play(helpPanel(4), "hide");
    setActive(charge_btn, true);
    tutorial_completed = true;
    fadeMusic(MusicTrack::Game, false);
    Prefs::instance().setInt(prefKeys::tutorial_completed, 1);
    quitGame();
}

void gameController::startTutorialStep1() {
    setActive(gameui_screen, true);
    if (char_obj) play(char_obj->game_controls, "show");
    setActive(charge_btn, false);
    for (SceneObject* o : tut_snoep_step1) setActive(o, true);
    for (size_t i = 14; i < tut_snoep.size() && i <= 16; ++i) {
        SceneObject* o = tut_snoep[i];
        setActive(o, true);
        if (auto* candy = o ? o->getComponent<candyController>() : nullptr) candy->resetCandyTut();
    }
    for (Animator* star : wanted_stars) play(star, "default");
    play(helpPanel(0), "hide");
    if (char_obj) char_obj->resetCharTutorial(tutorial_start_position);
    tutorialMission();
}

void gameController::startTutorialStep2() {
    play(helpPanel(1), "hide");
    for (SceneObject* o : tut_snoep_step1) setActive(o, false);
    for (SceneObject* o : tut_snoep) {
        if (!o || o->activeSelf()) continue;
        o->setActive(true);
        startRoutine(scaleObject(&o->transform()));
    }
    setActive(charge_btn, true);
    if (char_obj) play(char_obj->charge_btn, "use");
    tutorialMission();
}

void gameController::startTutorialStep3() {
    play(helpPanel(2), "hide");
    tutorialMission();
    for (SceneObject* o : tut_powerups) {
        if (!o) continue;
        o->setActive(true);
        startRoutine(scaleObject(&o->transform()));
    }
}

void gameController::startTutorialStep4() {
    play(helpPanel(3), "hide");
    takeTutorialPoliceBack();
    for (SceneObject* o : tut_powerup_particles) setActive(o, false);
    score = 0.0f;
    setText(score_txt, "0");
    combo = 0;
    if (!wanted_stars.empty() && wanted_stars[0]) {
        wanted_stars[0]->gameObject().setActive(true);
        wanted_stars[0]->play("show");
    }
    tutorialMission();
    wanted_level = 1;
    max_police = 1;
    armTutorialPolice();
}

Routine gameController::completeTutorialStep() {
    tutorial_step += 1;
    if (tutorial_step < 4) co_await waitSeconds(kTutorialStepDelay);
    // Abandoned meanwhile (pause, quit): the next step's panel must not come up over the home screen.
    if (tutorial_completed || current_menu != "game") co_return;
    // A hint up at this moment (the get-up help as the officer strikes) is closed first.
    while (anotherCardUp(tutorial_step)) {
        co_await nextFrame();
        if (tutorial_completed || current_menu != "game") co_return;
    }
    Time::setTimeScale(0.0f);
    showTutorialStep();
}

void gameController::resetTutorial_water() {
    startRoutine(resetTurorial_step());
}

Routine gameController::resetTurorial_step() {
    play(helpPanel(kWaterPanel), "hide");
    play(game_ui, "show");
    play(go_title, "hide");
    co_await waitSeconds(0.3);
    if (char_obj) char_obj->resetCharTutorial(tutorial_start_position);
    if (tutorial_step != 0 && char_obj) play(char_obj->game_controls, "show");
    continueTutorial();
}

// --- hints ---

Routine gameController::showGetUp() {
    if (getup_message_shown) co_return;
    co_await waitSeconds(0.75);
    if (getup_message_shown || current_menu != "game") co_return;
    stopTimeForPanel(kGetUpPanel);
    getup_message_shown = true;
}

void gameController::hideGetUp() {
    resumeTimeAfterPanel(kGetUpPanel);
    play(helpPanel(kGetUpPanel), "hide");
}

Routine gameController::showHeadButt() {
    co_await waitSeconds(0.25);
    if (current_menu != "game") co_return;
    stopTimeForPanel(kHeadButtPanel);
}

void gameController::showCapsuleTut() {
    stopTimeForPanel(kCapsulePanel);
    Prefs::instance().setInt(prefKeys::tutorial_capsule, 1);
}

void gameController::showMissionsTut() {
    stopTimeForPanel(kMissionsPanel);
    if (tutorial_completed) Prefs::instance().setInt(prefKeys::tutorial_missions, 1);
}

void gameController::showCustomizeHat() {
    stopTimeForPanel(kHatsPanel);
    Prefs::instance().setInt(prefKeys::tutorial_hats, 1);
}

void gameController::hideHelpPopup(int popup_id) {
    resumeTimeAfterPanel(popup_id);
    play(helpPanel(popup_id), "hide");
}

void gameController::hideCustomizeTut() {
    play(helpPanel(kWardrobePanel), "hide");
}
