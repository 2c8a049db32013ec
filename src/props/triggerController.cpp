#include "props/triggerController.h"

#include "platform/animation/Animator.h"
#include "platform/core/Automation.h"
#include "platform/core/FieldTable.h"
#include "platform/core/SceneObject.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/Collider.h"
#include "platform/storage/Prefs.h"
#include "player/particleController.h"
#include "player/playerController.h"
#include "session/gameController.h"
#include "session/itemUnlockController.h"
#include "session/prefKeys.h"

using namespace tp;

namespace {

constexpr int kCapsulePoints = 125;

itemUnlockController* hatOf(SceneObject* powerup) {
    return powerup ? powerup->getComponent<itemUnlockController>() : nullptr;
}

// Shows or hides the hat's catching volume and its sparkle.
void offerHat(itemUnlockController& hat, bool on) {
    if (hat.col) hat.col->setEnabled(on);
    if (!hat.pc) return;
    if (on)
        hat.pc->play();
    else {
        hat.pc->stop();
        hat.pc->clear();
    }
}

} // namespace

void triggerController::start() {
    started_ = true;
    resetCapsule();
}

// The hat is a child with its own onEnable (which starts its sparkle): closing waits for the
// first frame, after every onEnable of this activation.
void triggerController::onEnable() {
    if (started_) closeOnNextFrame_ = true;
}

void triggerController::update() {
    if (runs_.begun() || closeOnNextFrame_) resetCapsule();
    if (hatOffered_) watchHat();
}

bool triggerController::hatOwned() const {
    const itemUnlockController* hat = hatOf(Powerup);
    if (!hat) return false;
    if (Automation::root("cc")) {
        std::string error;
        const std::string path = "cc.hat_btns[" + std::to_string(hat->unlock_id) + "].unlocked";
        const std::optional<Value> v = Automation::get(path, error);
        const bool* owned = v ? v->asBool() : nullptr;
        return owned && *owned;
    }
    return !hat_name.empty() && Prefs::instance().getInt(prefKeys::itemUnlocked("hats", hat_name)) == 1;
}

void triggerController::resetCapsule() {
    closeOnNextFrame_ = false;
    hatOffered_ = false;
    capsule_open = false;
    if (Capsule) Capsule->setActive(true);
    if (!Powerup) return;
    if (hatOwned()) {
        Powerup->setActive(false);
        return;
    }
    Powerup->setActive(true);
    Powerup->transform().setLocalScale(glm::vec3(1.0f));
    if (itemUnlockController* hat = hatOf(Powerup)) offerHat(*hat, false);
}

// The pickup switches its volume off when caught: the hat becomes owned through the wardrobe's
// item, or, without a wardrobe, under the key the wardrobe reads.
void triggerController::watchHat() {
    itemUnlockController* hat = hatOf(Powerup);
    if (!hat || !hat->col || hat->col->enabled()) return;
    hatOffered_ = false;
    if (Automation::root("cc")) {
        // The wardrobe's own item saves itself as owned (and stays the one truth about it).
        Automation::call("cc.hat_btns[" + std::to_string(hat->unlock_id) + "].unlock_item", {});
        return;
    }
    if (!hat_name.empty()) Prefs::instance().setInt(prefKeys::itemUnlocked("hats", hat_name), 1);
}

void triggerController::hitTrigger() {
    if (trigger) trigger->play("hit");
    if (Capsule) Capsule->setActive(false);
    if (itemUnlockController* hat = hatOf(Powerup); hat && Powerup->activeSelf() && !hatOwned()) {
        offerHat(*hat, true);
        hatOffered_ = true;
    }
    const glm::vec3 at = transform().position();
    if (!capsule_open) {
        capsule_open = true;
        if (particleController::pc) particleController::pc->spawnConfetti(at);
        if (gameController* g = gameController::ggc) {
            g->increaseScore(kCapsulePoints, at);
            g->showScoreTitle("capsule", kCapsulePoints);
            if (Prefs::instance().getInt(prefKeys::tutorial_capsule) != 1)
                g->callOperation("showCapsuleTut", {});
        }
    }
    // The turn runs on the character: on the capsule it would die with the capsule's world in the
    // middle of a quit and leave the character turning (`isTurning`) into the next run.
    playerController* p = playerController::player;
    if (!p) return;
    if (rotation_target)
        p->startRoutine(p->turnTowardsTarget(rotation_target));
    else
        p->startRoutine(p->turn180_trigger());
}

