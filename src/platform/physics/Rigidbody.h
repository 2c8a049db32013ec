#pragma once
// A simulated body made of the colliders on its object and on descendants that have no body of
// their own. The body's pose is written to the object's transform after every physics step;
// a transform change made by game code teleports the body (kinematic bodies follow it, carrying
// velocity when the move is small). Changes take effect at once; a body whose object is inactive
// keeps its settings and ignores forces. Main thread only.
#include "platform/core/Component.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstdint>

namespace tp {

class PhysicsWorld;
namespace detail {
class PhysicsWorldImpl;
}

enum class ForceMode {
    Force,          // mass-scaled, spread over one step
    Acceleration,   // not mass-scaled, over one step
    Impulse,        // mass-scaled, at once
    VelocityChange, // not mass-scaled, at once
};

// Freeze flags; world axes.
enum RigidbodyConstraints : uint32_t {
    ConstraintsNone = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};

enum class CollisionDetectionMode { Discrete, Continuous };

class Rigidbody : public Component {
  public:
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void setMass(float m);
    float drag() const { return drag_; }
    void setDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float d);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);
    bool isKinematic() const { return kinematic_; }
    void setKinematic(bool on);
    uint32_t constraints() const { return constraints_; }
    void setConstraints(uint32_t flags);
    // Off: the body moves but touches nothing and nothing touches it.
    bool detectCollisions() const { return detectCollisions_; }
    void setDetectCollisions(bool on);
    CollisionDetectionMode collisionDetectionMode() const { return ccd_; }
    void setCollisionDetectionMode(CollisionDetectionMode m);

    glm::vec3 velocity() const;
    void setVelocity(const glm::vec3& v);
    glm::vec3 angularVelocity() const; // radians per second
    void setAngularVelocity(const glm::vec3& w);
    // World pose of the object as the physics sees it.
    glm::vec3 position() const;
    glm::quat rotation() const;
    // World centre of mass.
    glm::vec3 worldCenterOfMass() const;

    // Moves the body to the pose during the next step: a kinematic body sweeps there and pushes
    // what is in the way; a dynamic one is placed there keeping its velocity.
    void movePosition(const glm::vec3& p);
    void moveRotation(const glm::quat& q);

    void addForce(const glm::vec3& f, ForceMode mode = ForceMode::Force);
    void addTorque(const glm::vec3& t, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(const glm::vec3& f, const glm::vec3& worldPoint,
                            ForceMode mode = ForceMode::Force);
    // Pushes the body away from centre lowered by upwardsModifier, scaled by 1 - d / radius where
    // d is the distance from centre to the centre of mass; nothing when d > radius (radius 0:
    // no fall-off). At the centre itself the push is straight up.
    void addExplosionForce(float force, const glm::vec3& centre, float radius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);

    bool isSleeping() const;
    void sleep();
    void wakeUp();

    void onEnable() override;
    void onDisable() override;

  private:
    friend class PhysicsWorld;
    friend class detail::PhysicsWorldImpl;
    bool finiteOrLog(const glm::vec3& v, const char* field) const;

    PhysicsWorld* world_ = nullptr;
    int proxy_ = -1;
    PhysicsWorld* parkedIn_ = nullptr; // the world keeping this inactive body for re-activation
    int parked_ = -1;
    bool dirty_ = false;
    bool movePending_ = false;
    bool rotatePending_ = false;
    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool kinematic_ = false;
    bool detectCollisions_ = true;
    uint32_t constraints_ = ConstraintsNone;
    CollisionDetectionMode ccd_ = CollisionDetectionMode::Discrete;
    glm::vec3 velocity_{0.0f}; // kept while not in a world
    glm::vec3 angularVelocity_{0.0f};
    glm::vec3 moveTarget_{0.0f};
    glm::quat rotateTarget_{1.0f, 0.0f, 0.0f, 0.0f};
};

} // namespace tp
