/*
 * Rests the ring's trigger after a pass and reports the stunt mission. Being enabled or a new run
 * cancels the rest through resetRing.
 */
#include "props/ringController.h"

#include "platform/core/FieldTable.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "player/playerController.h"
#include "progression/progressController.h"

using namespace tp;

void ringController::awake() {
    if (!col) col = gameObject().getComponent<Collider>();
}

void ringController::onEnable() { resetRing(); }

void ringController::update() {
    if (runs_.begun()) resetRing();
}

void ringController::hit() {
    Component* host = playerController::player;
    // The player hosts the wait, or the ring itself when there is no player; col is the trigger
    // being rested.
    rearm_.fire(host ? *host : *this, col);
    if (auto* pgc = progressController::pgc) pgc->checkMission("stunt");
}

void ringController::resetRing() { rearm_.reset(col); }

void ringController::expose(FieldTable& t) {
    t.computed("rearming", [this] { return Value(rearm_.waiting()); });
}
