#include "platform/physics/CapsuleCollider.h"

#include "platform/core/SceneObject.h"

#include <algorithm>
#include <cmath>

namespace tp {

void CapsuleCollider::setRadius(float r) {
    radius_ = r;
    shapeChanged();
}

void CapsuleCollider::setHeight(float h) {
    height_ = h;
    shapeChanged();
}

void CapsuleCollider::setDirection(Axis a) {
    axis_ = a;
    shapeChanged();
}

bool CapsuleCollider::shape(ColliderShape& out) const {
    const glm::vec3 s = glm::abs(transform().lossyScale());
    const int axis = int(axis_);
    const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    const float r = radius_ * across;
    const float h = height_ * s[axis];
    if (!std::isfinite(r) || !std::isfinite(h) || r < 1e-5f) {
        logBadShape("CapsuleCollider", "radius");
        return false;
    }
    out = {};
    out.kind = ColliderShape::Kind::Capsule;
    out.radius = r;
    out.height = std::max(0.0f, h - 2.0f * r);
    out.axis = axis;
    return true;
}

} // namespace tp
