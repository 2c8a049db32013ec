/*
 * Runs one worm attack as a chain of steps: enableWorm shows the warning, spawnWorm starts the
 * body's animation, and the krater methods show and hide its holes. hideKraterRecht ends the
 * straight attack and hideKrater2_boog the arc, both through resetWorm, which starts the rest.
 * Waking sets alive and cooldown and turns the trigger off; setCooldown or onEnable undoes all
 * three together.
 */
#include "hazards/enemyWorm.h"

#include "hazards/hazardEffects.h"
#include "platform/animation/Animator.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"

using namespace tp;

void enemyWorm::onEnable() {
    // A rest cut short by a deactivation left the flags set and the volume off: ready again.
    hideKraters();
    if (worm) worm->setActive(false);
    if (warning) warning->setActive(false);
    alive = false;
    cooldown = false;
    if (trigger) trigger->setEnabled(true);
}

// A worm woken in the very frame it came out keeps its attack.
void enemyWorm::start() {
    if (!alive) resetWorm();
}

void enemyWorm::enableWorm() {
    if (cooldown || alive) return;
    // A losing draw returns before a flag changes, so the next entry into the volume simply draws
    // again.
    if (Random::range(0, 2) != 1) return;
    cooldown = true;
    alive = true;
    if (trigger) trigger->setEnabled(false);
    if (!warning) return;
    warning->setActive(true);
    if (auto* a = warning->getComponent<Animator>()) a->play("showWarning");
}

void enemyWorm::spawnWorm() {
    hazards::shake(0.5f, 0.3f);
    if (worm) worm->setActive(true);
    if (anim) anim->play(type == anim_Type::high ? "high" : "standard");
    hazards::animalSound("worm", wormPosition());
}

void enemyWorm::showKraterRecht() {
    showKrater(0, true);
    hazards::rockBurst(kraterPosition(0));
    hazards::animalSound("worm_spawn", wormPosition());
}

void enemyWorm::hideKraterRecht() {
    showKrater(0, false);
    hazards::shake(0.3f, 0.2f);
    hazards::rockBurst(kraterPosition(0));
    hazards::animalSound("worm_suck", wormPosition());
    resetWorm();
}

void enemyWorm::showKrater1_boog() {
    showKrater(1, true);
    hazards::shake(0.3f, 0.2f);
    hazards::rockBurst(kraterPosition(1));
    hazards::animalSound("worm_spawn", wormPosition());
}

void enemyWorm::hideKrater1_boog() { showKrater(1, false); }

void enemyWorm::showKrater2_boog() {
    // Crater 1 is hidden here too, so the arc does not depend on hideKrater1_boog having run;
    // hiding it twice does no harm.
    showKrater(1, false);
    showKrater(2, true);
    hazards::shake(0.3f, 0.2f);
    hazards::rockBurst(kraterPosition(2));
    hazards::animalSound("worm_suck", wormPosition());
}

void enemyWorm::hideKrater2_boog() {
    showKrater(2, false);
    resetWorm();
}

void enemyWorm::resetWorm() {
    hideKraters();
    if (worm) worm->setActive(false);
    // Drops a rest already counting, so repeated resets leave a single timer: resets at 0 s and 4
    // s end the rest at 14 s, not at 10 s.
    stopAllRoutines();
    startRoutine(setCooldown());
}

void enemyWorm::hideKraters() {
    for (int i = 0; i < 3; ++i) showKrater(i, false);
}

Routine enemyWorm::setCooldown() {
    co_await waitSeconds(kRestSeconds);
    alive = false;
    cooldown = false;
    if (trigger) trigger->setEnabled(true);
}

void enemyWorm::showKrater(int index, bool on) {
    if (kraters[index]) kraters[index]->setActive(on);
}

glm::vec3 enemyWorm::kraterPosition(int index) const {
    // With no crater object, the burst falls back to the position of the worm hole itself.
    return kraters[index] ? kraters[index]->transform().position() : transform().position();
}

glm::vec3 enemyWorm::wormPosition() const { return worm ? worm->transform().position() : transform().position(); }

