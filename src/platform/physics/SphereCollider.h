#pragma once
#include "platform/physics/Collider.h"

namespace tp {

// Sphere; the radius grows with the largest axis of the object's scale.
class SphereCollider : public Collider {
  public:
    float radius() const { return radius_; }
    void setRadius(float r);
    bool shape(ColliderShape& out) const override;

  private:
    float radius_ = 0.5f;
};

} // namespace tp
