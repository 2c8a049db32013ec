#pragma once
#include "platform/physics/Collider.h"

namespace tp {

// Axis-aligned box in the object's frame; size is the full edge length before object scale.
class BoxCollider : public Collider {
  public:
    const glm::vec3& size() const { return size_; }
    void setSize(const glm::vec3& s);
    bool shape(ColliderShape& out) const override;

  private:
    glm::vec3 size_{1.0f};
};

} // namespace tp
