// The power-up moves (turbo, sugar rush, whirlwind, smash and the escape smash), the slow-down,
// the small hop and the jump-pad jump, and the bomb's delayed knockout.
#include "player/playerController.h"

#include "platform/animation/Animator.h"
#include "platform/core/MathUtil.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Image.h"
#include "player/particleController.h"
#include "session/gameController.h"

#include <algorithm>

using namespace tp;

namespace {
gameController* ggc() {
    return gameController::ggc;
}
void setBool(Animator* a, std::string_view p, bool v) {
    if (a) a->setBool(p, v);
}
void play(Animator* a, std::string_view state) {
    if (a) a->play(state);
}
// Every move that raises the speed eases it back to this, whatever it was before.
constexpr float kCruiseSpeed = 9.0f;
constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
} // namespace

// Eases `speed` towards target at the end of every frame, the factor growing with the elapsed
// time (rate * elapsed, clamped to 1); the last step lands on the target exactly.
Routine playerController::easeSpeed(float target, float rate, float seconds) {
    for (float elapsed = 0.0f; elapsed < seconds;) {
        co_await endOfFrame();
        elapsed += Time::deltaTime();
        speed = math::lerp(speed, target, std::min(rate * elapsed, 1.0f));
    }
    speed = target;
}

// ---- turbo ----

void playerController::startTurboBoost() {
    if (turboActive) return;
    turboActive = true;
    speed += 10.0f;
}

Routine playerController::stopTurboBoost() {
    co_await easeSpeed(kCruiseSpeed, 1.0f, 1.0f);
    turboActive = false;
}

// ---- sugar rush ----

// The target follows the current speed, so the rise compounds. It runs for half a second of
// frames, the frame that reaches the half second included (within rounding), and so ends with
// one step at the full factor: about 15 above the base at 60 frames per second, about 11 at 30.
Routine playerController::startSugarRush() {
    const float base = speed;
    for (float elapsed = 0.0f; elapsed <= 0.5f + 1e-4f;) {
        co_await endOfFrame();
        elapsed += Time::deltaTime();
        speed = math::lerp(base, speed + 2.0f, std::min(2.0f * elapsed, 1.0f));
    }
}

Routine playerController::stopSugarRush() {
    co_await easeSpeed(kCruiseSpeed, 1.0f, 1.0f);
}

void playerController::chargeSugarRush(float amount) {
    if (ggc()) ggc()->increaseSugar(amount);
}

// ---- whirlwind ----

void playerController::startWhirlWind() {
    if (wervelwind) {
        wervelwind->gameObject().setActive(true);
        wervelwind->play("spawn");
    }
    speed += 10.0f;
    setBool(char_anim, "whirlwind", true);
    whirlwind_active = true;
}

Routine playerController::stopWhirlWind() {
    setBool(char_anim, "whirlwind", false);
    co_await easeSpeed(kCruiseSpeed, 2.0f, 0.5f);
    play(wervelwind, "hide");
    co_await waitSeconds(0.5);
    if (wervelwind) wervelwind->gameObject().setActive(false);
    whirlwind_active = false;
}

// ---- smash ----

// The wave starts where the character stands; it does not follow it.
void playerController::showShockwave() {
    if (!shockwave) return;
    shockwave->transform().setPosition(transform().position());
    shockwave->gameObject().setActive(true);
    shockwave->play("show");
}

Routine playerController::smashAttack() {
    smashing = true;
    shake(0.15f, 0.15f);
    sound("bomb", transform().position());
    if (landing_particles) landing_particles->play();
    if (rb) rb->addForce(transform().forward() * 250.0f);
    play(char_anim, "smash");
    co_await waitSeconds(0.95);
    shake(0.5f, 0.25f);
    if (landing_particles) landing_particles->play();
    playerSound("land");
    showShockwave();
    co_await easeSpeed(kCruiseSpeed, 2.0f, 0.5f);
    smashing = false;
}

// The escape after the rewarded video: the shock wave clears the police around the character,
// and what it knocks over scores nothing.
Routine playerController::smashAttackEscape() {
    smashing = true;
    no_score = true;
    shake(0.3f, 0.25f);
    if (particleController::pc) particleController::pc->spawnExplosion(transform().position());
    sound("bomb", transform().position());
    if (landing_particles) landing_particles->play();
    showShockwave();
    co_await waitSeconds(1.0);
    no_score = false;
    smashing = false;
}

Routine playerController::slowDownTime() {
    co_await easeSpeed(2.0f, 1.0f / 1.02f, 1.02f);
}

// ---- jumps ----

void playerController::jumpCharInput() {
    startRoutine(jumpChar());
}

Routine playerController::jumpChar() {
    if (!isGrounded || isCharging) co_return;
    shake(0.15f, 0.15f);
    if (landing_particles) landing_particles->play();
    sound("impact", transform().position());
    sound("trampoline", transform().position());
    play(char_anim, "jumpStart");
    playerSound("jump");
    if (rb) rb->setVelocity(rb->velocity() + kUp * jumpSpeed * Time::fixedDeltaTime());
    tap = true;
    co_await waitSeconds(0.5);
    tap = false;
}

// Runs inside a trigger callback, where the frame time is the physics step.
void playerController::jumpBig() {
    play(char_anim, "jumpStart");
    setBool(char_anim, "Jump", true);
    playerSound("jump");
    sound("impact", transform().position());
    sound("trampoline", transform().position());
    fallCountdown = true;
    shake(0.25f, 0.15f);
    if (!rb) return;
    const float j = jumpSpeed * (1.0f + (ggc() ? ggc()->pp_jump : 0.0f));
    const float dt = Time::deltaTime();
    rb->setVelocity(rb->velocity() + kUp * 2.0f * j * dt);
    rb->setVelocity(rb->velocity() + transform().forward() * j * dt);
}

// ---- the bomb and the anti-tunnelling guard after a reset ----

Routine playerController::knockoutCharacterTrap() {
    co_await waitSeconds(0.25);
    shake(0.5f, 0.25f);
    knockoutFrom_ = transform().position();
    if (rb) {
        rb->setVelocity(rb->velocity() + kUp * jumpSpeed * 0.25f * Time::deltaTime());
        rb->addForce(transform().forward() * -25.0f, ForceMode::Impulse);
    }
    isKnockedOut = true;
    if (particleController::pc) particleController::pc->spawnExplosion(transform().position());
    if (progressbar_fill) progressbar_fill->fillAmount = 0.0f;
    progressbar_active = true;
    if (progressbar) {
        progressbar->setActive(true);
        if (auto* a = progressbar->getComponent<Animator>()) a->play("show");
    }
    play(game_controls, "hide");
    setBool(char_anim, "knockout", true);
    setBool(cam_anim, "knockout", true);
}

void playerController::switchOffGuard(Transform* spawnpoint) {
    if (!ggc() || !ggc()->collider_script) return;
    ggc()->collider_script->setEnabled(false);
    stopRoutine(guardCoroutine_);
    guardCoroutine_ = startRoutine(setStartPosition(spawnpoint));
}

Routine playerController::setStartPosition(Transform*) {
    co_await waitSeconds(1.0);
    if (ggc() && ggc()->collider_script) ggc()->collider_script->setEnabled(true);
}

