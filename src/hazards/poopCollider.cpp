/*
 * Takes one dropping through fall, splash and reuse. resetPoo puts it in the falling state,
 * fixedUpdate speeds up and turns it until splashed is set, and onCollisionEnter ends the fall
 * with splash or hidePoo. awake must record the scene's tag before the first resetPoo, which
 * writes it back over the "Untagged" that splash leaves.
 */
#include "hazards/poopCollider.h"

#include "hazards/hazardEffects.h"
#include "platform/animation/Animator.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "player/CameraShake.h"

#include <glm/geometric.hpp>

using namespace tp;

void poopCollider::awake() { fallingTag = gameObject().tag(); }

void poopCollider::start() {
    resetPoo();
    if (!rb) rb = gameObject().getComponent<Rigidbody>();
}

void poopCollider::resetPoo() {
    splashed = false;
    gameObject().setTag(fallingTag);
    if (rb) rb->setKinematic(false);
    if (collider) collider->setTrigger(false);
    if (anim) anim->play("default");
}

void poopCollider::hidePoo() { gameObject().setActive(false); }

void poopCollider::fixedUpdate() {
    if (!rb || splashed) return;
    glm::vec3 v = rb->velocity();
    if (v.y < 0.0f) {
        const PhysicsWorld* world = PhysicsWorld::of(scene());
        const float g = world ? world->gravity().y : -9.81f;
        // The physics step already applies gravity once, so only the multiplier's excess is added:
        // 2.5 at -9.81 gives -14.715 per second squared, about -0.29 of speed in a 0.02 s step.
        v += glm::vec3(0.0f, 1.0f, 0.0f) * g * (fallMultiplier - 1.0f) * Time::fixedDeltaTime();
        rb->setVelocity(v);
    }
    // Nose first along the fall; straight down has no up of its own to keep.
    if (glm::length(v) < 0.05f) return;
    const glm::vec3 dir = glm::normalize(v);
    // lookAt needs an up that is not parallel to dir, so within about 8 degrees of vertical the z
    // axis stands in for y.
    const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
    transform().lookAt(transform().position() + dir, up);
}

void poopCollider::onCollisionEnter(const Collision& c) {
    if (!c.gameObject) return;
    if (c.gameObject->compareTag("Ground")) {
        if (!splashed) splash();
        return;
    }
    // A settled splat ignores later contacts, and droppings ignore one another, so neither case
    // hides the object.
    if (splashed || c.gameObject->name() == "vogelpoep") return;
    hazards::smokePuff(transform().position());
    hidePoo();
}

void poopCollider::splash() {
    hazards::shake(0.15f, 0.15f);
    hazards::smokePuff(transform().position());
    if (anim) anim->play("splash");
    hazards::animalSound("vogel_splat", transform().position());
    splashed = true;
    // A splat is a stain on the grass: it no longer knocks anyone over.
    gameObject().setTag("Untagged");
    if (rb) {
        // Velocity is cleared while the body is still dynamic, so no fall speed is left for the
        // moment resetPoo makes it dynamic again.
        rb->setVelocity(glm::vec3(0.0f));
        rb->setKinematic(true);
    }
    if (collider) collider->setTrigger(true);
    // glm::quat takes w first, so this is the identity and removes the nose-down turn from
    // fixedUpdate.
    transform().setRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

