/*
 * Switches a prop's rigid body between kinematic and dynamic, starting it kinematic; without a
 * body both switches do nothing.
 */
#include "actors/destroyObject.h"

#include "platform/core/SceneObject.h"
#include "platform/physics/Rigidbody.h"

void destroyObject::start() {
    if (!rb) rb = gameObject().getComponent<tp::Rigidbody>();
    resetObject();
}

void destroyObject::enableDestruction() {
    if (rb) rb->setKinematic(false);
}

void destroyObject::resetObject() {
    if (rb) rb->setKinematic(true);
}
