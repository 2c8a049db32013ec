#include "actors/enemySpawnTrigger.h"

#include "actors/ViewCone.h"
#include "actors/enemySpawner.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "session/gameController.h"

namespace {

// The character's collider sits on a child of the object tagged "Player"; the body it belongs
// to is on the tagged object itself.
bool isPlayer(tp::Collider& other) {
    if (other.gameObject().compareTag("Player")) return true;
    const tp::Rigidbody* body = other.attachedRigidbody();
    return body && body->gameObject().compareTag("Player");
}

} // namespace

void enemySpawnTrigger::onTriggerEnter(tp::Collider& other) {
    if (!parent || !isPlayer(other)) return;
    gameController* g = gameController::ggc;
    if (!g || !g->game_character) return;
    if (IsLookingAtObject(g->game_character->transform(), parent->transform().position(), kViewAngle))
        parent->spawnEnemy();
}
