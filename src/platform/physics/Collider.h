#pragma once
// Base of every collider component. A collider belongs to the nearest enabled Rigidbody on its
// object or an ancestor (several colliders make one compound body); without one it is static,
// and a static collider whose transform changes moves as a kinematic body from then on. A
// trigger never collides: it reports overlaps (onTriggerEnter/Stay/Exit) instead.
// Disabling the component or deactivating the object takes it out of the world at once, ending
// its contacts silently on both sides. Main thread only.
#include "platform/core/Component.h"
#include "platform/physics/Bounds.h"
#include "platform/physics/ColliderShape.h"
#include "platform/physics/PhysicsMaterial.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <cstdint>

namespace tp {

class PhysicsWorld;
class Rigidbody;
namespace detail {
class PhysicsWorldImpl;
}

class Collider : public Component {
  public:
    Collider();
    ~Collider() override;

    bool isTrigger() const { return trigger_; }
    void setTrigger(bool on);
    // Offset of the shape from the object's origin, in the object's local frame.
    const glm::vec3& center() const { return center_; }
    void setCenter(const glm::vec3& c);
    const PhysicsMaterial& material() const { return material_; }
    void setMaterial(const PhysicsMaterial& m);

    // Navigation baking: walkable surfaces give the mesh, obstacles are cut out of it.
    bool navigationWalkable() const { return navWalkable_; }
    void setNavigationWalkable(bool on) { navWalkable_ = on; }
    bool navigationObstacle() const { return navObstacle_; }
    void setNavigationObstacle(bool on) { navObstacle_ = on; }

    // The shape in the collider's frame; false (and a one-time log line) when it is unusable.
    virtual bool shape(ColliderShape& out) const = 0;
    // Collider frame (position and rotation of the object, centre applied, no scale) to world.
    glm::mat4 shapeToWorld() const;
    // World box around the shape as it is now (empty at the object's position when unusable).
    Bounds bounds() const;

    // The body this collider is part of (nullptr when static or not in a world).
    Rigidbody* attachedRigidbody() const;
    // Creation serial; contact callbacks are delivered in the order of these.
    uint32_t serial() const { return serial_; }
    bool inWorld() const { return proxy_ >= 0; }

    void onEnable() override;
    void onDisable() override;

  protected:
    // Subclasses call this when a shape parameter changes.
    void shapeChanged();
    void logBadShape(const char* kind, const char* field) const;

  private:
    friend class PhysicsWorld;
    friend class detail::PhysicsWorldImpl;
    PhysicsWorld* world_ = nullptr;
    int proxy_ = -1; // index of the world object holding this collider
    int child_ = 0;  // index inside a compound body
    PhysicsWorld* parkedIn_ = nullptr; // the world keeping this inactive collider for re-activation
    int parked_ = -1;
    bool dirty_ = false;
    bool registered_ = false; // in the world's list of enabled colliders
    bool trigger_ = false;
    bool navWalkable_ = false;
    bool navObstacle_ = false;
    uint32_t serial_;
    glm::vec3 center_{0.0f};
    PhysicsMaterial material_;
};

} // namespace tp
