#include "platform/physics/BoxCollider.h"

#include "platform/core/SceneObject.h"

#include <cmath>

namespace tp {

void BoxCollider::setSize(const glm::vec3& s) {
    size_ = s;
    shapeChanged();
}

bool BoxCollider::shape(ColliderShape& out) const {
    const glm::vec3 half = 0.5f * size_ * glm::abs(transform().lossyScale());
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(half[i]) || half[i] < 1e-5f) {
            logBadShape("BoxCollider", "size");
            return false;
        }
    out = {};
    out.kind = ColliderShape::Kind::Box;
    out.halfExtents = half;
    return true;
}

} // namespace tp
