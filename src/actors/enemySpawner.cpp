/*
 * Links its child triggers to itself on the first frame, then cycles them: an offer switches them
 * off and starts the rest timer, whose end switches them on again.
 */
#include "actors/enemySpawner.h"

#include "actors/enemySpawnTrigger.h"
#include "platform/core/SceneObject.h"
#include "session/gameController.h"

using namespace tp;

void enemySpawner::start() {
    triggers.clear();
    for (SceneObject* c : gameObject().children()) {
        triggers.push_back(c);
        if (auto* t = c->getComponent<enemySpawnTrigger>()) t->parent = this;
    }
}

void enemySpawner::spawnEnemy() {
    ++offers;
    if (gameController* g = gameController::ggc) g->spawnEnemy(&transform());
    for (SceneObject* t : triggers)
        if (t) t->setActive(false);
    startRoutine(resetSpawners());
}

Routine enemySpawner::resetSpawners() {
    co_await waitSeconds(kRestSeconds);
    showSpawners();
}

void enemySpawner::showSpawners() {
    // Drops a rest timer still pending, so a call from outside isn't followed by a second re-arm.
    stopAllRoutines();
    for (SceneObject* t : triggers)
        if (t) t->setActive(true);
}
