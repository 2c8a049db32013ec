#include "platform/physics/BoxCollider.h"

#include "platform/core/SceneObject.h"

#include <cmath>

namespace tp {

void BoxCollider::setSize(const glm::vec3& s) {
    size_ = s;
    shapeChanged();
}

bool BoxCollider::shape(ColliderShape& out) const {
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(size_[i]) || size_[i] < 1e-5f) {
            logBadShape("BoxCollider", "size");
            return false;
        }
    // A zero scale (an object popping in) is no fault: the shape just waits for a size.
    const glm::vec3 half = 0.5f * size_ * glm::abs(transform().lossyScale());
    if (half.x < 1e-5f || half.y < 1e-5f || half.z < 1e-5f) return false;
    out = {};
    out.kind = ColliderShape::Kind::Box;
    out.halfExtents = half;
    return true;
}

} // namespace tp
