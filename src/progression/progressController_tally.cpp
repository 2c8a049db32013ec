// The game-over screen and its statistics sequence: one title per run statistic, each paying
// XP (and an eighth of it in candy), two boxes taking turns, then the try-again button.
//
// The run's candy (the candy picked up plus an eighth of every title's XP) goes into the wallet
// in one payment when the game-over screen opens, so a player who closes the app during the
// sequence keeps it; the titles then only show what was paid. Levels are saved as they are
// reached; XP inside a level is never saved.
#include "progression/progressController.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "session/gameController.h"
#include "session/gameControllerUtil.h"

#include <algorithm>

using namespace tp;
using session::play;
using session::setActive;
using session::setText;

namespace {

constexpr const char* kTitles[progressController::kTitleSlots] = {
    "OBJECTS DESTROYED!", "CANDY COLLECTED!", "MISSIONS COMPLETED!", "STUNTS PERFORMED!", "SCORE BONUS", ""};
// Keeps a damaged or absurd counter from overflowing the XP it pays.
constexpr int kMaxCount = 1000000;

int counted(int n) {
    return std::clamp(n, 0, kMaxCount);
}

} // namespace

void progressController::creditRun() {
    if (run_credited_) return;
    run_credited_ = true;
    const float score = gameController::ggc ? gameController::ggc->score : 0.0f;
    run_xp_ = {2 * counted(objects_destroyed),
               5 * counted(candy_collected),
               25 * counted(missions_completed),
               5 * counted(stunts_performed),
               score > 0.0f ? int(std::min(score, 1e9f) / 100.0f) : 0,
               0};
    int candy = counted(candy_collected);
    for (int amount : run_xp_) candy += amount / 8;
    if (candy != 0) increaseCandy(candy);
}

Routine progressController::showGO() {
    return openGameOver(1.0f);
}
Routine progressController::showGO_escape() {
    return openGameOver(0.3f);
}

Routine progressController::openGameOver(float wait) {
    if (tally_active_) co_return; // the sequence of this run is already under way
    tally_active_ = true;
    creditRun();
    const int generation = tally_generation_;
    co_await waitSeconds(wait);
    if (generation != tally_generation_) co_return;
    gameController* ggc = gameController::ggc;
    if (ggc) {
        setActive(ggc->escape_btn, false);
        setActive(ggc->go_btns, true);
        play(ggc->go_btns, "show");
        setActive(ggc->go_screen, true);
    }
    co_await waitSeconds(0.25);
    if (generation != tally_generation_) co_return;
    startRoutine(showXP_title());
}

void progressController::showNewTitle() {
    title_index += 1;
    startRoutine(showXP_title());
}

Routine progressController::showXP_title() {
    const int generation = tally_generation_;
    if (!tally_active_) co_return;
    if (title_index >= kTitleSlots) {
        startRoutine(finishSequence(generation));
        co_return;
    }
    const int slot = std::max(0, title_index);
    const int amount = run_xp_[size_t(slot)];
    if (amount <= 0) {
        showNewTitle();
        co_return;
    }
    title_index = slot + 1;
    // The latest title is in box 1 when label_index is 1: the new one goes to the other box.
    const bool toBox2 = label_index == 1;
    SceneObject* previous = toBox2 ? xp_label_1 : xp_label_2;
    if (previous && previous->activeSelf()) {
        play(previous, "hide");
        co_await waitSeconds(0.2);
        if (generation != tally_generation_) co_return;
        setActive(previous, false);
    }
    SceneObject* box = toBox2 ? xp_label_2 : xp_label_1;
    setActive(box, true);
    setText(toBox2 ? xp_label_2_title : xp_label_1_title, kTitles[slot]);
    setText(toBox2 ? xp_label_2_amount : xp_label_1_amount, "+" + std::to_string(amount) + "xp");
    setText(toBox2 ? candy_label_2_amount : candy_label_1_amount, "+" + std::to_string(amount / 8));
    play(box, "show");
    label_index = toBox2 ? 0 : 1;
    co_await waitSeconds(0.2);
    if (generation != tally_generation_) co_return;
    startRoutine(increaseXP(amount));
}

Routine progressController::finishSequence(int generation) {
    play(label_index == 1 ? xp_label_1 : xp_label_2, "hide");
    gameController* ggc = gameController::ggc;
    bool tutorial = ggc && !ggc->tutorial_completed;
    // Without the tutorial's step routine the player would be left with no button at all.
    if (tutorial && !ggc->callOperation("completeTutorialStep", {})) {
        Log::once("progress: the session has no completeTutorialStep; showing try again");
        tutorial = false;
    }
    co_await waitSeconds(0.2);
    if (generation != tally_generation_) co_return;
    setActive(xp_label_1, false);
    setActive(xp_label_2, false);
    tally_active_ = false;
    if (tutorial || !ggc) co_return;
    setActive(try_again_btn, true);
    play(try_again_btn, "show");
    play(ggc->go_title, "hide");
    setActive(ggc->quit_btn, true);
    play(ggc->quit_btn, "show");
}
