#include "session/itemUnlockController.h"

#include "customize/customizeController.h"
#include "platform/animation/Animator.h"
#include "platform/core/Automation.h"
#include "platform/core/FieldTable.h"
#include "platform/core/SceneObject.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/Collider.h"
#include "session/soundController.h"

using namespace tp;

void itemUnlockController::awake() {
    startPos = transform().position();
    if (!col) col = gameObject().getComponent<Collider>();
    if (auto* a = gameObject().getComponent<Animator>()) a->play("spawn");
    if (pc) pc->play();
}

void itemUnlockController::start() {
    if (pc) pc->play();
}

// A hat that is already owned (bought, or found in an earlier run) is not there to find: the
// pickup stays away (a capsule, too, frees only a hat not yet owned).
void itemUnlockController::onEnable() {
    const customizeController* wardrobe = customizeController::cc;
    if (wardrobe && unlock_id > 0 &&
        unlock_id < int(wardrobe->hat_btns.size()) && wardrobe->hat_btns[size_t(unlock_id)] &&
        wardrobe->hat_btns[size_t(unlock_id)]->isOwned()) {
        if (col) col->setEnabled(false);
        gameObject().setActive(false);
        return;
    }
    if (pc) pc->play();
}

void itemUnlockController::pickupItem() {
    if (col && !col->enabled()) return;
    if (col) col->setEnabled(false);
    if (pc) pc->stop();
    if (auto* a = gameObject().getComponent<Animator>()) a->play("pickup");
    // The wardrobe registers as "cc"; until it is in the scene the call finds no one.
    const Value args[] = {Value(unlock_id)};
    Automation::call("cc.unlockHat", args);
    if (soundController::sc) soundController::sc->playSoundPlayer("complete");
    startRoutine(hideItem());
}

Routine itemUnlockController::hideItem() {
    co_await waitSeconds(0.5);
    gameObject().setActive(false);
}
