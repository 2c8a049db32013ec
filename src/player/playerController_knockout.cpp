// Knockout and the get-up bar: knocked over, the character taps itself back up.
#include "player/playerController.h"

#include "platform/animation/Animator.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Image.h"
#include "session/gameController.h"

using namespace tp;

namespace {
void setBool(Animator* a, std::string_view p, bool v) {
    if (a) a->setBool(p, v);
}
void playOn(SceneObject* o, std::string_view state) {
    if (o)
        if (auto* a = o->getComponent<Animator>()) a->play(state);
}
// Without an image this hands out one shared static float, so taps still add up across calls and
// the get-up completes with no bar to show. knockoutCharacter zeroes whichever float is in use.
float& fillOf(Image* img) {
    static float none = 0.0f;
    return img ? img->fillAmount : none;
}
} // namespace

// The fall itself happens with or without a running game, but the bar is armed only while the game
// is active. Otherwise progressbar_active is not set here.
void playerController::knockoutCharacter(const std::string&) {
    shake(0.5f, 0.25f);
    isKnockedOut = true;
    gameController* ggc = gameController::ggc;
    if (ggc && ggc->gameActive) {
        fillOf(progressbar_fill) = 0.0f;
        progressbar_active = true;
        if (progressbar) {
            progressbar->setActive(true);
            playOn(progressbar, "show");
        }
        playerSound("knockout");
        sound("impact", transform().position());
        if (ggc->powerup_active) ggc->disablePowerup();
    }
    if (game_controls) game_controls->play("hide");
    // Stored before the push below, so it holds the spot where the character was hit.
    knockoutFrom_ = transform().position();
    if (rb) {
        rb->setVelocity(rb->velocity() + glm::vec3(0, 1, 0) * jumpSpeed * 0.25f * Time::deltaTime());
        rb->addForce(transform().forward() * -25.0f, ForceMode::Impulse);
    }
    setBool(char_anim, "knockout", true);
    setBool(cam_anim, "knockout", true);
    // The tutorial's get-up hint.
    if (ggc && !ggc->tutorial_completed) ggc->callOperation("showGetUp", {});
}

// Each tap adds 0.375, capped at 1: from empty the fill goes 0.375, 0.75, 1, so the third tap gets
// the character up. Clearing progressbar_active before starting GetUp makes further taps return
// early, so one full bar starts one routine.
void playerController::ChargeGetUp() {
    if (!progressbar_active) return;
    float& fill = fillOf(progressbar_fill);
    fill = std::min(fill + 0.375f, 1.0f);
    playOn(progressbar, "tap");
    if (fill < 1.0f) return;
    progressbar_active = false;
    grace_period = true;
    if (grace_anim) grace_anim->play("show");
    startRoutine(GetUp());
}

// Ends the knockout in two stages. isKnockedOut stays true for the first half second, while the
// bar plays its "hide" state, and the grace period set by ChargeGetUp lasts 1.5 seconds longer,
// about 2 seconds in all.
Routine playerController::GetUp() {
    playOn(progressbar, "hide");
    if (game_controls) game_controls->play("show");
    setBool(char_anim, "hit_forward", false);
    setBool(char_anim, "knockout", false);
    setBool(cam_anim, "knockout", false);
    playerSound("complete");
    co_await waitSeconds(0.5);
    if (progressbar) progressbar->setActive(false);
    isKnockedOut = false;
    co_await waitSeconds(1.5);
    grace_period = false;
    if (grace_anim) grace_anim->play("default");
}
