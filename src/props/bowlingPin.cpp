/*
 * Moves a pin between standing frozen at its recorded pose and lying knocked down. A collision
 * leads to knockDownPin, which frees the body, marks the pin down in its lane and has the lane
 * count; resetPin, called by the lane, undoes this. The knockeddown flag decides whether a hit
 * topples the pin or just pushes it.
 */
#include "props/bowlingPin.h"

#include "platform/core/SceneObject.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "props/bowlingballController.h"

using namespace tp;

void bowlingPin::awake() {
    rb = gameObject().getComponent<Rigidbody>();
    startpos = transform().position();
    rest_scale_ = transform().localScale();
}

void bowlingPin::resetPin() {
    if (rb) {
        rb->setConstraints(FreezeAll);
        rb->setVelocity(glm::vec3(0.0f));
        rb->setAngularVelocity(glm::vec3(0.0f));
    }
    knockeddown = false;
    // A start of exactly zero skips the move and leaves the pin where it is; rotation and scale
    // are restored either way.
    if (startpos != glm::vec3(0.0f)) transform().setPosition(startpos);
    transform().setRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    // A pop-in cut short (the lane was switched off mid-way) leaves the pin part-grown.
    transform().setLocalScale(rest_scale_);
}

void bowlingPin::knockDownPin() {
    if (rb) {
        // A frozen body does not respond to forces, so the constraints come off before the push
        // and the torque.
        rb->setConstraints(ConstraintsNone);
        rb->addExplosionForce(250.0f, transform().position(), 1000.0f, 0.0f);
        rb->addTorque(transform().forward() * 250.0f);
    }
    knockeddown = true;
    if (parent) {
        // The slot has to be false before checkPins runs, since the lane counts false slots.
        if (pin_id >= 0 && size_t(pin_id) < parent->pins_active.size())
            parent->pins_active[size_t(pin_id)] = false;
        parent->checkPins();
    }
}

void bowlingPin::onCollisionEnter(const Collision& c) {
    SceneObject* o = c.gameObject;
    if (!o) return;
    const bool pin = o->compareTag("pin");
    if (!pin && !o->compareTag("Playerbody") && !o->compareTag("Bouncer") && !o->compareTag("enemyRagdoll"))
        return;
    if (pin) {
        const bowlingPin* other = o->getComponent<bowlingPin>();
        // Two standing pins touching end here; a standing pin touched by a fallen one goes on and
        // topples.
        if (!knockeddown && !(other && other->knockeddown)) return;
    }
    if (!knockeddown) {
        knockDownPin();
        return;
    }
    if (!rb) return;
    if (pin)
        rb->addExplosionForce(250.0f, transform().position(), 1000.0f, 0.0f);
    else
        rb->addExplosionForce(50.0f, transform().position(), 100.0f, 0.0f);
}

void bowlingPin::expose(FieldTable& t) {
    t.readonly("parent", &parent); // the lane: its header includes this one
}
