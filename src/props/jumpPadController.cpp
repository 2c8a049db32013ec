/*
 * Plays the pad's jump, rests its trigger through rearm_ and stamps the time of the throw. Being
 * enabled or a new run makes the trigger ready again.
 */
#include "props/jumpPadController.h"

#include "platform/animation/Animator.h"
#include "platform/core/FieldTable.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "player/playerController.h"

using namespace tp;

void jumpPadController::awake() {
    if (!col) col = gameObject().getComponent<Collider>();
}

void jumpPadController::onEnable() { resetPad(); }

void jumpPadController::update() {
    if (runs_.begun()) {
        resetPad();
        // The stamp is static and shared by all pads; clearing it keeps a jump from the last run
        // from counting in this one.
        forgetJumps();
    }
}

void jumpPadController::jump() {
    if (anim) anim->play("jump");
    // Without a player the pad itself hosts the wait.
    Component* host = playerController::player;
    rearm_.fire(host ? *host : *this, col);
    lastJump_ = Time::time();
}

void jumpPadController::resetPad() { rearm_.reset(col); }

void jumpPadController::expose(FieldTable& t) {
    t.computed("rearming", [this] { return Value(rearm_.waiting()); });
}
