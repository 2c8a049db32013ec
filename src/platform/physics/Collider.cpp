#include "platform/physics/Collider.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/detail/PhysicsWorldImpl.h"

#include <glm/gtc/matrix_transform.hpp>

#include <string>

namespace tp {
namespace {
uint32_t g_colliderSerial = 0;
}

Collider::Collider() : serial_(++g_colliderSerial) {}

Collider::~Collider() {
    if (world_) world_->impl().colliderDisabled(*this);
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
    return glm::translate(m, center_ * t.lossyScale());
}

Rigidbody* Collider::attachedRigidbody() const {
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
