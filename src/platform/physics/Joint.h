#pragma once
// Base of the joints that tie this object's Rigidbody to connectedBody (nullptr: to the world).
// The joint frame is taken from both bodies' poses when the joint is created (on enable, or when
// either body is rebuilt); the linked bodies do not collide with each other. Main thread only.
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

#include <glm/vec3.hpp>

namespace tp {

class PhysicsWorld;
class Rigidbody;
namespace detail {
class PhysicsWorldImpl;
}

class Joint : public Component {
  public:
    ~Joint() override;

    // nullptr when none or when its object has been destroyed.
    Rigidbody* connectedBody() const;
    void setConnectedBody(Rigidbody* body);
    // Pivot in this object's local frame.
    const glm::vec3& anchor() const { return anchor_; }
    void setAnchor(const glm::vec3& a);
    // Main axis in this object's local frame (twist axis, hinge axis).
    const glm::vec3& axis() const { return axis_; }
    void setAxis(const glm::vec3& a);
    bool inWorld() const { return index_ >= 0; }

    void onEnable() override;
    void onDisable() override;

  protected:
    void changed();

  private:
    friend class PhysicsWorld;
    friend class detail::PhysicsWorldImpl;
    PhysicsWorld* world_ = nullptr;
    PhysicsWorld* spareIn_ = nullptr; // the world keeping this inactive joint's constraint
    Rigidbody* connected_ = nullptr;
    ObjectHandle connectedObject_;
    int index_ = -1;
    bool dirty_ = false;
    glm::vec3 anchor_{0.0f};
    glm::vec3 axis_{1.0f, 0.0f, 0.0f};
};

} // namespace tp
