/*
 * Stores local position, rotation and scale, and computes world values on demand by climbing the
 * parent chain. Each accepted change takes a new number from one shared clock and marks the
 * subtree stale; the next version() read folds the chain's newest number back in. World matrix,
 * rotation and scale are cached against that number, each under its own key. World setters convert
 * into the parent's space and end in the local setters, which drop non-finite input.
 */
#include "platform/core/Transform.h"

#include "platform/core/MathUtil.h"
#include "platform/core/SceneObject.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

namespace tp {
namespace {
uint64_t g_transformClock = 0;
const Transform* parentOf(const Transform& t) {
    SceneObject* p = t.object().parent();
    return p ? &p->transform() : nullptr;
}
} // namespace

// Every change to a local value has to end here: without a new version the cached world values
// would still match their keys and be returned unchanged.
void Transform::touched() {
    version_ = ++g_transformClock;
    markStale();
}

uint64_t Transform::clock() { return g_transformClock; }

void Transform::markStale() {
    if (stale_) return; // the subtree below is stale already
    stale_ = true;
    for (SceneObject* c : owner_->children()) c->transform().markStale();
}

// The clock only grows, so the larger number is the latest change: own version 7 under a parent
// whose chain is at 9 gives 9. Reading p->version() refreshes stale ancestors first, so a
// transform never turns fresh below a stale one.
void Transform::refreshVersion() const {
    const Transform* p = parentOf(*this);
    chainVersion_ = p ? std::max(version_, p->version()) : version_;
    stale_ = false;
}

void Transform::setLocalPosition(const glm::vec3& p) {
    if (!math::isFinite(p)) return; // a NaN would poison every child and body
    localPosition_ = p;
    touched();
}

void Transform::setLocalRotation(const glm::quat& q) {
    if (!(std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z))) return;
    // rotate() multiplies onto the stored value, so rounding error would build up without this.
    localRotation_ = glm::normalize(q);
    touched();
}

void Transform::setLocalScale(const glm::vec3& s) {
    if (!math::isFinite(s)) return;
    localScale_ = s;
    touched();
}

glm::vec3 Transform::localEulerAngles() const { return math::eulerAngles(localRotation_); }
void Transform::setLocalEulerAngles(const glm::vec3& d) { setLocalRotation(math::euler(d)); }

// Scale applies first, then rotation, then translation: with no rotation, scale 2 and position (5,
// 0, 0), the point (1, 0, 0) lands at (7, 0, 0).
glm::mat4 Transform::localMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_);
    m *= glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

glm::mat4 Transform::worldMatrix() const {
    const uint64_t v = version();
    if (v == worldKey_) return world_;
    const Transform* p = parentOf(*this);
    world_ = p ? p->worldMatrix() * localMatrix() : localMatrix();
    worldKey_ = v;
    return world_;
}

glm::vec3 Transform::position() const {
    const Transform* p = parentOf(*this);
    return p ? p->transformPoint(localPosition_) : localPosition_;
}

glm::quat Transform::rotation() const {
    const Transform* p = parentOf(*this);
    if (!p) return localRotation_;
    const uint64_t v = version();
    if (v != rotationKey_) {
        worldRotation_ = p->rotation() * localRotation_;
        rotationKey_ = v;
    }
    return worldRotation_;
}

// Multiplies per axis and ignores rotation, so the skew of a rotated child under an unevenly
// scaled parent is not represented.
glm::vec3 Transform::lossyScale() const {
    const Transform* p = parentOf(*this);
    if (!p) return localScale_;
    const uint64_t v = version();
    if (v != scaleKey_) {
        worldScale_ = p->lossyScale() * localScale_;
        scaleKey_ = v;
    }
    return worldScale_;
}

void Transform::setPosition(const glm::vec3& p) {
    const Transform* parent = parentOf(*this);
    setLocalPosition(parent ? parent->inverseTransformPoint(p) : p);
}

void Transform::setRotation(const glm::quat& q) {
    const Transform* parent = parentOf(*this);
    setLocalRotation(parent ? glm::inverse(parent->rotation()) * q : q);
}

void Transform::setPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    setPosition(p);
    setRotation(q);
}

glm::vec3 Transform::eulerAngles() const { return math::eulerAngles(rotation()); }
void Transform::setEulerAngles(const glm::vec3& d) { setRotation(math::euler(d)); }

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }

void Transform::lookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    const glm::vec3 d = target - position();
    // A target this close gives no usable direction, so the rotation stays as it is.
    if (glm::length(d) < 1e-6f) return;
    setRotation(math::lookRotation(d, worldUp));
}

void Transform::rotate(const glm::vec3& eulerDegrees) { setLocalRotation(localRotation_ * math::euler(eulerDegrees)); }

glm::vec3 Transform::transformPoint(const glm::vec3& p) const { return glm::vec3(worldMatrix() * glm::vec4(p, 1.0f)); }
glm::vec3 Transform::inverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(glm::inverse(worldMatrix()) * glm::vec4(p, 1.0f));
}
// Only rotation applies, so a direction keeps its length whatever the scale on the chain.
glm::vec3 Transform::transformDirection(const glm::vec3& d) const { return rotation() * d; }
glm::vec3 Transform::inverseTransformDirection(const glm::vec3& d) const { return glm::inverse(rotation()) * d; }

} // namespace tp
