#include "actors/enemySpawnTrigger.h"

#include "actors/ViewCone.h"
#include "actors/enemySpawner.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "session/gameController.h"

void enemySpawnTrigger::onTriggerEnter(tp::Collider& other) {
    if (!parent || !other.gameObject().compareTag("Player")) return;
    gameController* g = gameController::ggc;
    if (!g || !g->game_character) return;
    if (IsLookingAtObject(g->game_character->transform(), parent->transform().position(), kViewAngle))
        parent->spawnEnemy();
}
