/*
 * Keeps a joint's settings and its membership in the physics world, including the limit setters of
 * the character and hinge joints. Accepted settings are stored first and then go through
 * changed(), which puts the joint into the world afresh. While the joint has no world, they wait
 * for the next enable.
 */
#include "platform/physics/Joint.h"

#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Scene.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/PhysicsWorldImpl.h"

#include <glm/geometric.hpp>

namespace tp {

Joint::~Joint() {
    if (world_) world_->impl().jointDisabled(*this);
    if (spareIn_) spareIn_->impl().jointDestroyed(*this);
}

// connected_ may dangle once its object is destroyed, so the handle is resolved first and the
// pointer is never dereferenced here.
Rigidbody* Joint::connectedBody() const {
    if (!connected_) return nullptr;
    return scene().resolve(connectedObject_) ? connected_ : nullptr;
}

void Joint::setConnectedBody(Rigidbody* body) {
    connected_ = body;
    connectedObject_ = body ? body->gameObject().handle() : ObjectHandle{};
    changed();
}

void Joint::setAnchor(const glm::vec3& a) {
    if (!math::isFinite(a)) return;
    anchor_ = a;
    changed();
}

void Joint::setAxis(const glm::vec3& a) {
    // The squared length is compared, so axes shorter than 1e-6 are refused before normalize could
    // divide by almost zero.
    if (!math::isFinite(a) || glm::dot(a, a) < 1e-12f) {
        Log::once("Physics: object '" + gameObject().name() +
                  "' Joint.axis must be a finite non-zero vector; ignored");
        return;
    }
    axis_ = glm::normalize(a);
    changed();
}

void Joint::onEnable() {
    PhysicsWorld* w = PhysicsWorld::of(scene());
    if (!w) return;
    world_ = w;
    w->impl().jointEnabled(*this);
}

void Joint::onDisable() {
    if (world_) world_->impl().jointDisabled(*this);
    world_ = nullptr;
}

// Leaves and re-enters the world so the constraint picks up the new values; the joint frame is
// then taken from the bodies' current poses.
void Joint::changed() {
    if (!world_) return;
    world_->impl().jointDisabled(*this);
    world_->impl().jointEnabled(*this);
}

void CharacterJoint::setLimits(float swing1Degrees, float swing2Degrees, float twistDegrees) {
    swing1_ = swing1Degrees;
    swing2_ = swing2Degrees;
    twist_ = twistDegrees;
    changed();
}

void HingeJoint::setLimits(float minDegrees, float maxDegrees) {
    useLimits_ = true;
    min_ = minDegrees;
    max_ = maxDegrees;
    changed();
}

void HingeJoint::clearLimits() {
    useLimits_ = false;
    changed();
}

} // namespace tp
