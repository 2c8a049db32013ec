#pragma once
// What a navigation mesh is baked from: walkable triangles in world space and obstacle boxes
// cut out of them (with the agent radius around them).
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

namespace tp {

struct NavObstacle {
    glm::vec3 center{0.0f};
    glm::vec3 halfExtents{0.5f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f}; // only the turn about +y matters for the cut
};

struct NavMeshSource {
    std::vector<glm::vec3> vertices;
    std::vector<uint32_t> indices; // 3 per triangle
    std::vector<NavObstacle> obstacles;

    void addTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c);
    // A flat rectangle at height y (both faces up), e.g. a lawn.
    void addQuad(const glm::vec3& min, const glm::vec3& max);
    void clear();
};

} // namespace tp
