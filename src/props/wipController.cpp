/*
 * Launches whatever the seesaw carries when the character lands on it soon after a pad jump.
 * launchBall checks the jump's age, shuts the trigger, throws the child or else the ball, then
 * starts the re-arm. Start, re-enabling and a new run all go through resetSeesaw, which makes the
 * trigger ready again.
 */
#include "props/wipController.h"

#include "actors/ragDollController.h"
#include "platform/animation/Animator.h"
#include "platform/core/FieldTable.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "progression/progressController.h"
#include "props/jumpPadController.h"

using namespace tp;

namespace {
constexpr float kLaunchScale = 1.5f;
}

void wipController::start() {
    if (!col) col = gameObject().getComponent<Collider>();
    started_ = true;
    resetSeesaw();
}

void wipController::onEnable() {
    // Enabling can come before start has looked up col, so the reset waits for started_.
    if (started_) resetSeesaw();
}

// A new run also seats a child still down from the last one (try again keeps the world, so the
// child's own 20 s wait would go on into the run).
void wipController::update() {
    if (!runs_.begun()) return;
    resetSeesaw();
    if (kid && !kid->alive) {
        kid->stopRoutine(kid->resetCoroutine);
        kid->resetAnimation();
    }
}

bool wipController::landedFromJump() const {
    const double since = Time::time() - jumpPadController::lastJumpTime();
    // With the window at 1.5, a jump at 10.0 s counts up to and including 11.5 s; a jump time
    // ahead of the clock is refused.
    return since >= 0.0 && since <= double(landing_window);
}

void wipController::launchBall() {
    if (!landedFromJump()) return;
    if (col) col->setEnabled(false);
    if (kid_active && kid)
        launchKid();
    else if (bal && bal_obj)
        launchBallObject();
    if (anim) anim->play("shoot");
    rearm_.fire(*this, col);
}

void wipController::launchKid() {
    // Cleared so another landing cannot throw the same child before it is seated again.
    kid_active = false;
    kid->stopAnimation("wip");
    if (auto* pgc = progressController::pgc) pgc->checkMission("seasaw");
    const glm::vec3 up = transform().up() * (float(power) * kLaunchScale);
    const glm::vec3 forward = transform().forward() * (float(power_vertical) * kLaunchScale);
    // Each bone gets the full force, 1500 per direction at the default powers, so the total push
    // grows with the number of bones.
    for (Rigidbody* bone : kid->ragdolls) {
        if (!bone) continue;
        bone->addForce(up);
        bone->addForce(forward);
    }
}

// The ball is reached by its operation and field names and its body.
void wipController::launchBallObject() {
    const std::optional<Value> moving = bal_obj->fields().get("isMoving");
    // A missing or non-boolean isMoving counts as at rest, so the launch goes ahead.
    const bool* isMoving = moving ? moving->asBool() : nullptr;
    if (isMoving && *isMoving) return;
    bal_obj->callOperation("startMoving", {});
    Rigidbody* body = bal_obj->gameObject().getComponent<Rigidbody>();
    if (!body) return;
    const glm::vec3 up = transform().up() * (float(power) * kLaunchScale);
    const glm::vec3 forward = transform().forward() * (float(power_vertical) * kLaunchScale);
    body->addForce(up);
    body->addTorque(up);
    body->addTorque(forward);
    body->addForce(forward);
}

void wipController::resetSeesaw() { rearm_.reset(col); }

void wipController::expose(FieldTable& t) {
    t.computed("rearming", [this] { return Value(rearm_.waiting()); });
}
