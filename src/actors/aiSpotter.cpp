/*
 * Both trigger callbacks feed one test, ordered from the tag check to the view cone, and a player
 * who passes it makes the parent animal attack.
 */
#include "actors/aiSpotter.h"

#include "actors/AIController_animal.h"
#include "actors/ViewCone.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "session/gameController.h"

using namespace tp;

void aiSpotter::onTriggerEnter(Collider& other) {
    look(other);
}

void aiSpotter::onTriggerStay(Collider& other) {
    look(other);
}

void aiSpotter::look(Collider& other) {
    if (!parent || !other.gameObject().compareTag("Playerbody")) return;
    const gameController* g = gameController::ggc;
    if (!g || g->wanted_level <= 1) return;
    if (!IsLookingAtObject(parent->transform(), other.transform().position(), kViewAngle)) return;
    // Reached on every stay callback while the conditions hold, so attackPlayer is called
    // repeatedly, not once per sighting.
    if (auto* animal = parent->getComponent<AIController_animal>()) animal->attackPlayer();
}

