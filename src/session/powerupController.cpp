/*
 * Runs a power-up box through its cycle of intact, broken and restored. destroyPowerup swaps the
 * crate for loose pieces, pays out and starts countdownReset, which retires the pieces, waits and
 * calls resetPowerup. The collider's enabled flag doubles as the box's state, read by intact() and
 * by the guard against a second hit.
 */
#include "session/powerupController.h"

#include "platform/core/FieldTable.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "player/CameraShake.h"
#include "player/particleController.h"
#include "progression/progressController.h"
#include "session/gameController.h"

using namespace tp;

void powerupController::start() {
    if (!col) col = gameObject().getComponent<Collider>();
    parts_base.clear();
    // Null pieces still get an entry, so that parts_base[i] belongs to parts[i]. This has to run
    // before anything moves the pieces.
    for (Rigidbody* p : parts) parts_base.push_back(p ? p->transform().localPosition() : glm::vec3(0.0f));
    if (parts_obj) parts_obj->setActive(false);
    resetPowerup();
}

bool powerupController::intact() const {
    return col && col->enabled();
}

// Returns the pieces to their places and stops them, but does not hide them; start() and
// countdownReset() do that beforehand. The size check covers a call before start() has filled
// parts_base.
void powerupController::resetPowerup() {
    if (col) col->setEnabled(true);
    if (animated_obj) animated_obj->setActive(true);
    for (size_t i = 0; i < parts.size(); ++i) {
        Rigidbody* p = parts[i];
        if (!p) continue;
        if (i < parts_base.size()) p->transform().setLocalPosition(parts_base[i]);
        p->setVelocity(glm::vec3(0.0f));
        p->setAngularVelocity(glm::vec3(0.0f));
        p->transform().setLocalRotation(glm::quat(1, 0, 0, 0));
    }
}

void powerupController::destroyPowerup(glm::vec3 contact_point) {
    // A broken box has no collider; a second hit before it is back gives nothing.
    if (col && !col->enabled()) return;
    if (col) col->setEnabled(false);
    if (animated_obj) animated_obj->setActive(false);
    if (parts_obj) parts_obj->setActive(true);
    gameController* g = gameController::ggc;
    if (g) startRoutine(g->showPowerup());
    CameraShake::Shake(0.5f, 0.75f);
    for (Rigidbody* p : parts) {
        if (!p) continue;
        // Undoes the switch-off that countdownReset made after the previous break.
        p->setDetectCollisions(true);
        p->addExplosionForce(force, contact_point, radius, 0.0f);
    }
    if (progressController::pgc) ++progressController::pgc->objects_destroyed;
    if (particleController::pc) particleController::pc->spawnExplosion(contact_point);
    if (g) g->increaseScore(100, contact_point);
    startRoutine(countdownReset());
}

// With eight pieces the box is back 1 + 8 * 0.25 + 20 = 23 seconds after the hit. Pieces past the
// eighth would stop colliding without a further wait.
Routine powerupController::countdownReset() {
    co_await waitSeconds(1.0);
    for (size_t i = 0; i < parts.size(); ++i) {
        if (parts[i]) parts[i]->setDetectCollisions(false);
        if (i < 8) co_await waitSeconds(0.25);
    }
    if (animated_obj) animated_obj->setActive(false);
    if (parts_obj) parts_obj->setActive(false);
    co_await waitSeconds(kRespawnSeconds);
    // The grow-in runs on the box itself, which stays active the whole time.
    startRoutine(gameController::scaleObject(&transform()));
    // The grow-in is not awaited, so the box can be hit again while it is still growing.
    resetPowerup();
}

void powerupController::expose(FieldTable& t) {
    t.computed("intact", [this] { return Value(intact()); });
}
