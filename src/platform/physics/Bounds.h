#pragma once
// Axis-aligned box in world space.
#include <glm/vec3.hpp>

namespace tp {

struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f}; // half the size on each axis
    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }
};

} // namespace tp
