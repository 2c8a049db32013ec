// The run lifecycle: the way into a run, the reset, game over, the escape offer, try again,
// quit, pause and resume.
#include "session/gameController.h"

#include "platform/animation/Animator.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Material.h"
#include "platform/storage/Prefs.h"
#include "player/playerController.h"
#include "progression/progressController.h"
#include "session/gameControllerUtil.h"
#include "session/prefKeys.h"

#include <algorithm>

using namespace tp;
using namespace session;

// Carries a run from the home screen to its end. startGame swaps the menu world for the game world
// and finishes in resetGame, which clears the last run's state and places the character. GameOver
// shows the score, then opens the escape offer or starts the results. While the offer is open,
// escape_offer_open lets either escapePolice or hideEscapeBtn settle it, and whichever comes
// second does nothing. Pausing sets the time scale to 0, so both ways out of a pause must set it
// back to 1.
void gameController::startGame() {
    setActive(menu_screen, false);
    current_menu = "game";
    setActive(home_screen, false);
    setCameras(false);
    setActive(tutorial_scene, false);
    setActive(tutc, false);
    setPoliceReachable(true);
    if (auto colour = helmetColor())
        for (auto& m : helmen_mats)
            if (m) m->setColor("_BaseColor", *colour);
    setActive(menu_wereld, false);
    setActive(game_wereld, true);
    setActive(ui_character, false);
    setActive(game_character, true);
    setActive(gameui_screen, true);
    // The run wears the saved outfit (not an item last looked at in the shop), and the hat's
    // ability is in effect from the first frame.
    wardrobeCheckEquipped();
    resetGame();
}

// Score, wanted level and power-up state as a run (or the tutorial run) begins.
void gameController::resetRunState() {
    score = 0.0f;
    setText(score_txt, "0");
    combo = 0;
    setText(powerup_text, "");
    max_police = 1;
    wanted_level = 0;
    police_active = 0;
    activePowerup = -1;
    powerup_active = false;
    sugarrush_active = false;
    megahead = false;
}

// Works without startGame before it: it sets current_menu itself and clears the escape offer,
// power-up effects, banners and enemies before the character is placed.
void gameController::resetGame() {
    resetRunState();
    if (char_obj) char_obj->no_score = false;
    if (powerup_ui_anim) powerup_ui_anim->gameObject().setActive(false);
    candy_stack = 0.0f;
    if (head_scale) head_scale->setLocalScale(glm::vec3(1.0f));
    if (magnet) {
        if (!magnet->children().empty()) magnet->children().front()->setActive(false);
        magnet->setActive(false);
        play(magnet, "hide");
    }
    powerup_active = false;
    if (magnet_particles) magnet_particles->stop();
    if (speed_particles) speed_particles->stop();
    escaped = false;
    escape_offer_open = false;
    setActive(escape_btn, false);
    setActive(Drone, false);
    drone_active = false;
    for (size_t i = 0; i < tut_items.size() && i < 2; ++i) setActive(tut_items[i], false);
    if (auto* pgc = progressController::pgc) pgc->getNewMission();
    play(game_ui, "show");
    play(go_title, "hide");
    play(quit_btn, "hide");
    if (char_obj) play(char_obj->charge_btn, "default");
    if (go_btns && go_btns->activeSelf()) {
        if (auto* pgc = progressController::pgc) play(pgc->try_again_btn, "hide");
        play(go_btns, "hide");
    }
    resetEnemies();
    for (Animator* star : wanted_stars) play(star, "default");
    if (auto* pgc = progressController::pgc) pgc->resetStats();
    score_banner_index = 0;
    for (SceneObject* b : score_banners) setActive(b, false);
    resetCharge();
    Transform* start = nullptr;
    // With no spawn points, start stays null and resetChar receives null.
    if (!spawnpoints.empty()) {
        // A preview_sp of 0 means no preview, so index 0 can only come from the draw below. An
        // index outside the list also falls back to the draw.
        if (preview_sp != 0 && session::validIndex(preview_sp, spawnpoints)) {
            start = spawnpoints[preview_sp];
        } else {
            const int level = progressController::pgc ? progressController::pgc->player_lvl : 0;
            // Higher levels open more of the list, capped at its size. With 12 points, level 0
            // draws from the first 5, level 3 from the first 11, and level 4 gives 13, cut to 12.
            // The pick relies on range() leaving out its upper bound.
            const int bound = std::min(int(spawnpoints.size()), 2 * level + 5);
            start = spawnpoints[Random::range(0, bound)];
        }
    }
    if (char_obj) char_obj->resetChar(start);
    startRoutine(gameOverCleanup());
    // tryAgain leaves "game_over" here, and quitGame leaves a run only when this reads "game".
    current_menu = "game";
    analyticsLevelStart();
}

void gameController::GameOver(const std::string& death) {
    last_death = death;
    hideScoreTitle();
    setActive(play_btn, false);
    setActive(go_title, true);
    if (char_obj && char_obj->progressbar && char_obj->progressbar->activeSelf())
        char_obj->startRoutine(char_obj->hideGetUp());
    // Drowning during the tutorial shows a help panel instead of results. The early return skips
    // the high score, the end of missions and the escape offer, and leaves gameActive as it was.
    if (!tutorial_completed && death == "water") {
        play(go_title, "show");
        play(game_ui, "hide");
        setActive(helpPanel(6), true);
        analyticsLevelComplete(death);
        return;
    }
    play(go_title, "show");
    play(game_ui, "hide");
    setText(final_score, formatScore(score));
    // Set on every pass, since an earlier run may have left the high score label in place.
    setText(final_score_label, "SCORE:");
    if (score > float(Prefs::instance().getInt(prefKeys::player_highscore))) {
        setText(final_score_label, "NEW HIGHSCORE:");
        // The record is stored as a whole number: 1200.7 is kept as 1200.
        Prefs::instance().setInt(prefKeys::player_highscore, int(score));
    }
    highScoresSubmit();
    gameActive = false;
    auto* pgc = progressController::pgc;
    // Missions end even if an escape offer follows; escapePolice resumes them when it is taken.
    if (pgc) pgc->endMissions();
    if (pgc) pgc->showNextUnlock();
    // One escape per run: escapePolice sets escaped and resetGame clears it, so a second "stok"
    // death goes straight to the results.
    if (!escaped && death == "stok" && tutorial_completed)
        showEscapeBtn();
    else if (pgc)
        pgc->startRoutine(pgc->showGO());
    analyticsLevelComplete(death);
}

void gameController::showEscapeBtn() {
    if (!escape_btn) return;
    escape_offer_open = true;
    escape_btn->setActive(true);
    if (auto* a = escape_btn->getComponent<Animator>()) {
        // resetGame switches the button off without hideOffer, so its state machine could still be
        // disabled from an earlier offer.
        a->setEnabled(true);
        a->play("showEscape");
    }
}

namespace {

// The video froze the countdown by disabling the button's state machine; it runs again for
// the button to animate out.
void hideOffer(SceneObject* escape_btn) {
    if (!escape_btn) return;
    if (auto* a = escape_btn->getComponent<Animator>()) {
        a->setEnabled(true);
        a->play("hide");
    }
}

} // namespace

// Accepts the offer: reverses the game over display, gets the character up and resumes the
// missions, keeping the score.
void gameController::escapePolice() {
    if (!escape_offer_open) return;
    escape_offer_open = false;
    escaped = true;
    play(game_ui, "show");
    play(go_title, "hide");
    hideOffer(escape_btn);
    if (char_obj) char_obj->startRoutine(char_obj->escapeGetUp());
    if (auto* pgc = progressController::pgc) pgc->resumeMissions();
}

// Declines the offer, going on to the results through showGO_escape instead of showGO.
void gameController::hideEscapeBtn() {
    if (!escape_offer_open) return;
    escape_offer_open = false;
    hideOffer(escape_btn);
    if (auto* pgc = progressController::pgc) pgc->startRoutine(pgc->showGO_escape());
}

// Only starts the transition; nothing is reset here. While current_menu is "game_over", quitGame
// does nothing.
void gameController::tryAgain() {
    setActive(transition, true);
    current_menu = "game_over";
    play(transition, "show");
}

void gameController::quitGame() {
    if (current_menu == "game") {
        play(quit_btn, "hide");
        setActive(transition, true);
        play(transition, "show");
        wardrobeCheckBadges();
        progressLoadObjectives();
    } else if (current_menu == "customize") {
        hideCustomize();
    }
}

void gameController::pauseGame() {
    Time::setTimeScale(0.0f);
    hideScoreTitle();
    bringBack(helpPanel(10));
    // Comes before "show" is played below, because a return to the entry state afterwards would
    // drop that animation.
    bringBack(settings_icon);
    play(game_ui, "hide");
    if (getup_message_shown && char_obj) play(char_obj->game_controls, "hide");
    play(settings_icon, "show");
}

// The "hide" states end with their objects switched off, which is why pauseGame uses bringBack on
// them.
void gameController::resumeGame() {
    Time::setTimeScale(1.0f);
    play(game_ui, "show");
    if (getup_message_shown && char_obj) play(char_obj->game_controls, "show");
    play(settings_icon, "hide");
    play(helpPanel(10), "hide");
}

void gameController::quitGame_pause() {
    Time::setTimeScale(1.0f);
    play(settings_icon, "hide");
    play(helpPanel(10), "hide");
    if (char_obj && char_obj->isKnockedOut) hideGetUp();
    if (!tutorial_completed) {
        // Later runs then take the normal game over path on a "water" death, and a "stok" death
        // can offer the escape.
        tutorial_completed = true; // for this app run only: the key stays unset
        // No tutorial card may stay up over the home screen and the runs that follow.
        hideTutorialCards();
    }
    if (char_obj) setActive(char_obj->progressbar, false);
    fadeMusic(MusicTrack::Game, false);
    // GameOver is not called on this way out, so the missions are ended here.
    if (auto* pgc = progressController::pgc) pgc->endMissions();
    analyticsLevelQuit();
    // A paused run still has current_menu at "game", so this starts the transition out.
    quitGame();
}
