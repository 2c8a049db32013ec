/*
 * Stores the capsule's size and axis, reports each change to the collider base, and turns them
 * into a scaled shape on request.
 */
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
    if (!std::isfinite(radius_) || radius_ < 1e-5f || !std::isfinite(height_)) {
        logBadShape("CapsuleCollider", "radius");
        return false;
    }
    const glm::vec3 s = glm::abs(transform().lossyScale());
    const int axis = int(axis_);
    // The cross-section stays round, so the larger of the two cross scales wins. With the defaults
    // and scale (1, 2, 3), r = 0.5 * 3 = 1.5, h = 2 * 2 = 4 and out.height = 4 - 3 = 1.
    const float r = radius_ * std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    const float h = height_ * s[axis];
    if (r < 1e-5f) return false; // scaled to nothing for now
    out = {};
    out.kind = ColliderShape::Kind::Capsule;
    out.radius = r;
    out.height = std::max(0.0f, h - 2.0f * r);
    out.axis = axis;
    return true;
}

} // namespace tp
