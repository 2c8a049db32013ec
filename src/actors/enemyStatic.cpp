/*
 * Keeps `obj` hidden from the first frame and after each reset until the trail trigger shows it.
 */
#include "actors/enemyStatic.h"

#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "session/gameController.h"

void enemyStatic::start() {
    resetObject();
}

void enemyStatic::showEnemy() {
    if (obj) obj->setActive(true);
}

void enemyStatic::resetObject() {
    if (obj) obj->setActive(false);
}

void enemyStatic::onTriggerEnter(tp::Collider& other) {
    if (!other.gameObject().compareTag("playerTrail")) return;
    const gameController* g = gameController::ggc;
    // Equal levels are enough; with no session controller the object stays hidden.
    if (g && g->wanted_level >= wanted_level) showEnemy();
}
