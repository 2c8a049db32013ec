/*
 * Tests by dot product whether a point falls inside a looker's forward view.
 */
#include "session/ViewCone.h"

#include "platform/core/Transform.h"

#include <algorithm>
#include <glm/geometric.hpp>

bool IsLookingAtObject(const tp::Transform& looker, glm::vec3 targetPos, float angle) {
    const glm::vec3 to = targetPos - looker.position();
    const float len = glm::length(to);
    if (len < 1e-6f) return true;
    const float fov = std::min(angle, 359.9999f);
    // Angle 90 passes down to a dot of 0.5, 60 degrees off axis.
    return (1.0f - glm::dot(looker.forward(), to / len)) * 90.0f <= fov / 2.0f;
}
