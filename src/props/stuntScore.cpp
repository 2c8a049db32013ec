/*
 * Rests the stunt trigger after a hit and reports the stunt mission; being enabled or a new run
 * makes it ready at once.
 */
#include "props/stuntScore.h"

#include "platform/core/FieldTable.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "progression/progressController.h"

using namespace tp;

void stuntScore::awake() {
    if (!col) col = gameObject().getComponent<Collider>();
}

void stuntScore::onEnable() { resetStunt(); }

void stuntScore::update() {
    if (runs_.begun()) resetStunt();
}

void stuntScore::hitScore() {
    // The wait is hosted by this component itself, not by the player.
    rearm_.fire(*this, col);
    if (auto* pgc = progressController::pgc) pgc->checkMission("stunt");
}

void stuntScore::resetStunt() { rearm_.reset(col); }

void stuntScore::expose(FieldTable& t) {
    t.computed("rearming", [this] { return Value(rearm_.waiting()); });
}
