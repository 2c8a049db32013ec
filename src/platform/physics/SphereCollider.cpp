/*
 * Turns a radius and the object's scale into a world-size sphere for the physics, and reports a
 * new radius through shapeChanged.
 */
#include "platform/physics/SphereCollider.h"

#include "platform/core/SceneObject.h"

#include <algorithm>
#include <cmath>

namespace tp {

void SphereCollider::setRadius(float r) {
    radius_ = r;
    shapeChanged();
}

bool SphereCollider::shape(ColliderShape& out) const {
    if (!std::isfinite(radius_) || radius_ < 1e-5f) {
        logBadShape("SphereCollider", "radius");
        return false;
    }
    const glm::vec3 s = glm::abs(transform().lossyScale());
    // Radius 0.5 under scale (1, -3, 2) gives 1.5; a mirrored axis counts by its size.
    const float r = radius_ * std::max({s.x, s.y, s.z});
    if (r < 1e-5f) return false; // scaled to nothing for now
    out = {};
    out.kind = ColliderShape::Kind::Sphere;
    out.radius = r;
    return true;
}

} // namespace tp
