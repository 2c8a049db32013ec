/*
 * Springs a trap on a player who enters unprotected, then re-arms it on a timer. trap_active drops
 * with the hit and returns through resetTrap or onEnable, so stepping out and in again during the
 * wait does nothing.
 */
#include "hazards/trapController.h"

#include "platform/animation/Animator.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "player/particleController.h"
#include "player/playerController.h"
#include "session/gameController.h"
#include "session/soundController.h"

using namespace tp;

void trapController::onEnable() { trap_active = true; }

bool trapController::playerProtected() const {
    const playerController* p = playerController::player;
    const gameController* g = gameController::ggc;
    // A missing player counts as protected, which is why onTriggerEnter can use the player pointer
    // after this check without a null test.
    return !p || p->grace_period || p->smashing || p->whirlwind_active || (g && g->megahead);
}

void trapController::onTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag("Playerbody") || !trap_active) return;
    // A protected player leaves the trap armed, and since the test is made on entry, protection
    // that runs out inside the volume does not spring it.
    if (playerProtected()) return;
    const glm::vec3 at = transform().position();
    if (anim) anim->play("trap");
    if (gameController* g = gameController::ggc; g && g->pc) g->pc->spawnExplosion(at);
    playerController::player->knockoutCharacter("forward");
    if (soundController* sc = soundController::sc) {
        sc->playImpact("lamp", at);
        sc->playSound("impact", at);
    }
    trap_active = false;
    startRoutine(resetTrap());
}

Routine trapController::resetTrap() {
    co_await waitSeconds(kRearmSeconds);
    trap_active = true;
    if (anim) anim->play("default");
}

