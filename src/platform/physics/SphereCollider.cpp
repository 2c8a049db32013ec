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
    const glm::vec3 s = glm::abs(transform().lossyScale());
    const float r = radius_ * std::max({s.x, s.y, s.z});
    if (!std::isfinite(r) || r < 1e-5f) {
        logBadShape("SphereCollider", "radius");
        return false;
    }
    out = {};
    out.kind = ColliderShape::Kind::Sphere;
    out.radius = r;
    return true;
}

} // namespace tp
