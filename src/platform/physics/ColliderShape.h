#pragma once
// Plain description of a collider's shape in the collider's own frame (centre applied, object
// scale applied). The physics backend and the navigation baker both build from it.
#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

namespace tp {

struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule, ConvexMesh, TriangleMesh };
    Kind kind = Kind::Box;
    glm::vec3 halfExtents{0.0f};                      // box
    float radius = 0.0f;                              // sphere, capsule
    float height = 0.0f;                              // capsule: distance between the cap centres
    int axis = 1;                                     // capsule: 0 x, 1 y, 2 z
    glm::vec3 scale{1.0f};                            // meshes: scale to apply to the vertices
    const std::vector<glm::vec3>* vertices = nullptr; // meshes, in the object's unscaled frame
    const std::vector<uint32_t>* indices = nullptr;   // triangle mesh: 3 per triangle
};

} // namespace tp
