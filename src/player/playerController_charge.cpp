// The charge attack: the meter-paid charge from input, the stunt and boulder charges, the
// charge routine with its ramps, the early stop and the hit reaction that renews a charge.
#include "player/playerController.h"

#include "platform/animation/Animator.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/Rigidbody.h"
#include "session/gameController.h"

using namespace tp;

namespace {
// The animator fields start out null and may stay so; both helpers skip a null one, so callers
// pass them unchecked.
void setBool(Animator* a, std::string_view p, bool v) {
    if (a) a->setBool(p, v);
}
void play(Animator* a, std::string_view state) {
    if (a) a->play(state);
}
} // namespace

// Rotation stays frozen in both modes. `level` also freezes the height, which keeps a stunt charge
// flat until chargePlayer or disableCharge passes false.
void playerController::setBodyConstraints(bool level) {
    if (!rb) return;
    rb->setConstraints(level ? uint32_t(FreezeRotation | FreezePositionY) : uint32_t(FreezeRotation));
}

// Leaves isCharging false, so chargePlayer takes its fresh-charge branch with the full hop and the
// charge sound. A charger of exactly 10 is enough.
void playerController::chargePlayerInput() {
    gameController* ggc = gameController::ggc;
    if (isCharging || !ggc || ggc->charger < 10.0f) return;
    stopRoutine(chargeCoroutine);
    ggc->useCharge(); // the sugar meter takes the charge's cost

    chargeCoroutine = startRoutine(chargePlayer("default"));
}

void playerController::chargeStunt() {
    stopRoutine(chargeCoroutine);
    // Set before the routine starts, so chargePlayer takes the branch for a charge already
    // running: the "charge" state is played directly, without the charge sound.
    isCharging = true;
    play(grace_anim, "show");
    chargeCoroutine = startRoutine(chargePlayer("stunt"));
}

void playerController::chargeBoulder() {
    stopRoutine(chargeCoroutine);
    isCharging = true;
    play(grace_anim, "show");
    chargeCoroutine = startRoutine(chargePlayer("boulder"));
}

// Sets up the charge, ramps chargeSpeed up to maxCharge, holds it for half a second, ramps it down
// and then undoes the set-up. The undoing comes after the last wait, so code that stops this
// routine must start another charge or run disableCharge, as playDamageAnimation and contactChain2
// do.
Routine playerController::chargePlayer(std::string type) {
    const float step = Time::fixedDeltaTime();
    float length = 1.0f;
    isGrounded = false;
    inAir = true;
    if (type == "stunt") {
        falling = false;
        setBodyConstraints(true);
        if (rb) rb->setVelocity({rb->velocity().x, 0.0f, rb->velocity().z});
    }
    if (type == "boulder") {
        // Limit for t in the ramp below, not seconds: t gains 15 a second, so 2.0 lasts about 0.13
        // s and 1.0 about 0.07 s.
        length = 2.0f;
        if (rb) rb->addForce(transform().forward() * 250.0f * step);
    }
    if (isCharging) {
        play(char_anim, "charge");
        setBool(char_anim, "Charge", true);
        if (type == "default" && rb) rb->setVelocity(rb->velocity() + glm::vec3(0, 1, 0) * jumpSpeed * 0.5f * step);
    } else {
        setBool(char_anim, "Charge", true);
        if (type == "default" && rb) rb->setVelocity(rb->velocity() + glm::vec3(0, 1, 0) * jumpSpeed * step);
        if (charge_particles) charge_particles->play();
        playerSound("charge");
    }
    isCharging = true;
    play(grace_anim, "show");
    falling = false;
    chargeSpeed = 0.0f;
    shake(0.325f, 0.125f);
    if (charge_particles) charge_particles->play();
    if (power_lines) power_lines->setActive(true);
    // Taken from the base value, not from rotateSpeed itself, so charges that renew one another
    // don't lower it step by step.
    rotateSpeed = base_rotation_speed - 1.25f;
    setBool(cam_anim, "charge", true);

    for (float t = 0.0f; t <= length;) {
        t += Time::deltaTime() * 15.0f;
        chargeSpeed = math::lerp(0.0f, maxCharge, math::smoothStep(0.0f, 1.0f, t));
        co_await nextFrame();
    }
    co_await waitSeconds(0.5);
    if (charge_particles) charge_particles->stop();
    const float v = chargeSpeed;
    setBool(cam_anim, "charge", false);
    for (float t = 0.0f;;) {
        t += Time::deltaTime() * 6.0f;
        chargeSpeed = math::lerp(v, 0.0f, math::smoothStep(0.0f, 1.0f, t));
        co_await nextFrame();
        if (t > 1.0f) break;
    }
    isCharging = false;
    rotateSpeed = base_rotation_speed;
    play(grace_anim, "default");
    if (power_lines) power_lines->setActive(false);
    setBodyConstraints(false);
    if (type == "stunt" && rb) {
        const float dt = Time::deltaTime();
        rb->setVelocity(rb->velocity() + transform().forward() * jumpSpeed * dt - glm::vec3(0, 1, 0) * jumpSpeed * dt);
        falling = true;
    }
    // inAir was set when the charge began, so Jump comes on here unless something cleared it
    // during the charge.
    setBool(char_anim, "Jump", inAir);
    if (!isKnockedOut) {
        setBool(char_anim, "Charge", false);
        setBool(cam_anim, "charge", false);
    }
}

// Unlike the normal end, isCharging drops before the ramp, so contacts stop counting as charged at
// once. chargePlayer writes chargeSpeed too, so its routine has to be stopped first.
Routine playerController::disableCharge() {
    const float v = chargeSpeed;
    if (power_lines) power_lines->setActive(false);
    isCharging = false;
    play(grace_anim, "default");
    setBool(char_anim, "Charge", false);
    setBool(cam_anim, "charge", false);
    for (float t = 0.0f;;) {
        t += Time::deltaTime() * 12.0f;
        chargeSpeed = math::lerp(v, 0.0f, math::smoothStep(0.0f, 1.0f, t));
        co_await nextFrame();
        if (t > 1.0f) break;
    }
    rotateSpeed = base_rotation_speed;
    if (charge_particles) charge_particles->stop();
    if (power_lines) power_lines->setActive(false);
    co_await waitSeconds(0.25);
    if (power_lines) power_lines->setActive(false);
    setBodyConstraints(false);
    if (isGrounded)
        setBool(char_anim, "Jump", false);
    else
        falling = true;
}

Routine playerController::playDamageAnimation(std::string damage_type) {
    // A hit during a charge restarts it from the top and costs no sugar; damage_type has no say
    // here, so candy renews a charge as well.
    if (isCharging) {
        stopRoutine(chargeCoroutine);
        shake(0.5f, 0.25f);
        isCharging = true;
        play(grace_anim, "show");
        sound("impact", transform().position());
        chargeCoroutine = startRoutine(chargePlayer("default"));
        co_return;
    }
    if (whirlwind_active || smashing) {
        sound("impact", transform().position());
    } else {
        if (!actie_namen.empty()) play(char_anim, actie_namen[size_t(Random::range(0, int(actie_namen.size())))]);
        if (damage_type == "default") {
            playerSound("kopstoot");
            sound("impact", transform().position());
        }
    }
    shake(0.25f, 0.125f);
    co_return;
}
