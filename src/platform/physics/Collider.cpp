/*
 * Links a collider component to the physics world of its scene and answers questions about its
 * placement. Enabling looks the world up and registers with it; from then until disabling, setters
 * pass changes on through shapeChanged(). Without a world they only store the value, which is read
 * at a later enable. bounds() and shapeToWorld() compute from the current transform and need no
 * world.
 */
#include "platform/physics/Collider.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/detail/PhysicsWorldImpl.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <string>

namespace tp {
namespace {
uint32_t g_colliderSerial = 0;
}

Collider::Collider() : serial_(++g_colliderSerial) {}

// Covers destruction without a prior onDisable, and a disabled collider that a world still keeps
// parked. The derived part is already gone here, so neither call may lead to shape().
Collider::~Collider() {
    if (world_) world_->impl().colliderDisabled(*this);
    if (parkedIn_) parkedIn_->impl().colliderDestroyed(*this);
}

void Collider::onEnable() {
    PhysicsWorld* w = PhysicsWorld::of(scene());
    if (!w) return;
    world_ = w;
    w->impl().colliderEnabled(*this);
}

void Collider::onDisable() {
    if (world_) world_->impl().colliderDisabled(*this);
    world_ = nullptr;
}

void Collider::setTrigger(bool on) {
    if (trigger_ == on) return;
    trigger_ = on;
    shapeChanged();
}

void Collider::setCenter(const glm::vec3& c) {
    if (!(std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z))) {
        logBadShape("Collider", "center");
        return;
    }
    center_ = c;
    shapeChanged();
}

void Collider::setMaterial(const PhysicsMaterial& m) {
    material_ = m;
    shapeChanged();
}

void Collider::shapeChanged() {
    if (world_) world_->impl().colliderChanged(*this);
}

glm::mat4 Collider::shapeToWorld() const {
    const Transform& t = transform();
    glm::mat4 m = glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    // The offset is scaled per axis and then turned by the rotation in m: centre (1, 0, 0) at
    // scale 2 lies 2 units along the object's rotated x axis.
    return glm::translate(m, center_ * t.lossyScale());
}

Bounds Collider::bounds() const {
    ColliderShape s;
    Bounds b;
    b.center = transform().position();
    if (!shape(s)) return b;
    glm::vec3 lo(0.0f), hi(0.0f);
    switch (s.kind) {
    case ColliderShape::Kind::Box:
        hi = s.halfExtents;
        break;
    case ColliderShape::Kind::Sphere:
        hi = glm::vec3(s.radius);
        break;
    case ColliderShape::Kind::Capsule:
        hi = glm::vec3(s.radius);
        // The caps add the radius at both ends: radius 0.5 and height 1 reach 1.0 along the axis
        // and 0.5 across it.
        hi[s.axis] += 0.5f * s.height;
        break;
    default:
        lo = glm::vec3(1e30f);
        hi = glm::vec3(-1e30f);
        for (const glm::vec3& v : *s.vertices) {
            lo = glm::min(lo, v * s.scale);
            hi = glm::max(hi, v * s.scale);
        }
        break;
    }
    // These kinds are symmetric about their centre; mesh kinds already have their own lo, which
    // may be off-centre.
    if (s.kind == ColliderShape::Kind::Box || s.kind == ColliderShape::Kind::Sphere ||
        s.kind == ColliderShape::Kind::Capsule)
        lo = -hi;
    const glm::mat4 m = shapeToWorld();
    const glm::mat3 r(m);
    const glm::vec3 localCenter = 0.5f * (lo + hi), half = 0.5f * (hi - lo);
    b.center = glm::vec3(m * glm::vec4(localCenter, 1.0f));
    // Absolute rotation entries give the tightest world box around the rotated local box. Half
    // sizes (2, 1, 1) turned 90 degrees about z become (1, 2, 1).
    for (int i = 0; i < 3; ++i)
        b.extents[i] = std::abs(r[0][i]) * half.x + std::abs(r[1][i]) * half.y + std::abs(r[2][i]) * half.z;
    return b;
}

Rigidbody* Collider::attachedRigidbody() const {
    // Pending changes are applied first, as proxy_ may otherwise still refer to the old body.
    if (world_ && dirty_) world_->sync();
    if (!world_ || proxy_ < 0) return nullptr;
    return world_->impl().proxyAt(proxy_)->rigidbody;
}

void Collider::logBadShape(const char* kind, const char* field) const {
    std::string text = "Physics: object '";
    text += gameObject().name();
    text += "' ";
    text += kind;
    text += ".";
    text += field;
    text += " is not usable; the collider is left out";
    Log::once(text);
}

} // namespace tp
