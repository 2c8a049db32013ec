/*
 * Brings a meteor down when the player enters the zone facing it. onTriggerEnter checks the tag
 * and the view and spawnMeteor starts the warning and the fall; showKrater and hideMeteor are
 * separate cues for the impact and the clean-up. cooldown is set as the strike begins and cleared
 * by the timer hideMeteor starts, or by onEnable, so it covers both fall and rest.
 */
#include "hazards/meteorCollider.h"

#include "hazards/hazardEffects.h"
#include "platform/animation/Animator.h"
#include "platform/core/SceneObject.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/Collider.h"
#include "player/playerController.h"
#include "session/ViewCone.h"
#include "session/soundController.h"

using namespace tp;

void meteorCollider::onEnable() {
    // A rest cut short by a deactivation left `cooldown` set: ready again.
    hideAll();
    if (Warning) Warning->setActive(false);
    cooldown = false;
}

// A zone entered in the very frame it came out has its meteor under way already.
void meteorCollider::start() {
    if (!cooldown) hideAll();
}

void meteorCollider::onTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag("Playerbody")) return;
    const playerController* p = playerController::player;
    const Transform& looker = p ? p->transform() : other.gameObject().transform();
    // The angle is the full width of the cone: 180 allows 90 degrees to either side, so a player
    // who backs into the zone triggers nothing.
    if (IsLookingAtObject(looker, transform().position(), kFrontAngle)) spawnMeteor();
}

void meteorCollider::spawnMeteor() {
    if (cooldown) return;
    cooldown = true;
    if (Warning) {
        Warning->setActive(true);
        if (auto* a = Warning->getComponent<Animator>()) a->play("showWarning_meteor");
    }
    if (krater) krater->setActive(false);
    if (bal) bal->setActive(true);
    if (anim) anim->play("spawn");
}

void meteorCollider::showKrater() {
    if (krater) krater->setActive(true);
    if (impact) impact->play();
    hazards::shake(1.5f, 0.5f);
    if (soundController::sc) soundController::sc->playImpact("meteoriet", transform().position());
}

void meteorCollider::hideMeteor() {
    hideAll();
    startRoutine(resetCooldown());
}

Routine meteorCollider::resetCooldown() {
    // The rest counts from hideMeteor, not from the impact: a meteor hidden at 20 s leaves the
    // zone ready at 35 s.
    co_await waitSeconds(kRestSeconds);
    cooldown = false;
}

void meteorCollider::hideAll() {
    if (krater) krater->setActive(false);
    if (bal) bal->setActive(false);
}

