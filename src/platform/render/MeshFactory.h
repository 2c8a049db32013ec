#pragma once
// Low-poly meshes generated in code, flat-shaded (one normal per face) and centred on the
// origin unless stated. Sizes are full extents; segments are kept small for the toy look.
#include "platform/render/Mesh.h"

#include <glm/mat4x4.hpp>
#include <memory>
#include <span>

namespace tp {

class MeshFactory {
  public:
    static std::shared_ptr<Mesh> box(glm::vec3 size = glm::vec3(1.0f));
    static std::shared_ptr<Mesh> sphere(float radius = 0.5f, int segments = 12, int rings = 8);
    // Along y; height includes the two half-sphere caps.
    static std::shared_ptr<Mesh> capsule(float radius = 0.5f, float height = 2.0f, int segments = 10);
    static std::shared_ptr<Mesh> cylinder(float radius = 0.5f, float height = 1.0f, int segments = 12);
    // Base at y = -height / 2, tip at +height / 2.
    static std::shared_ptr<Mesh> cone(float radius = 0.5f, float height = 1.0f, int segments = 12);
    // In the xz plane around y.
    static std::shared_ptr<Mesh> torus(float radius = 0.5f, float tube = 0.15f, int segments = 16,
                                       int sides = 8);
    // A jittered icosphere; the same seed gives the same rock.
    static std::shared_ptr<Mesh> rock(float radius = 0.5f, uint32_t seed = 1, float roughness = 0.25f);
    // A closed polygon outline (xy, counter-clockwise) pushed along z by depth, centred in z.
    static std::shared_ptr<Mesh> extrusion(std::span<const glm::vec2> outline, float depth);
    // A flat quad in the xz plane facing up (ground patches).
    static std::shared_ptr<Mesh> plane(glm::vec2 size = glm::vec2(10.0f));

    struct Part {
        const Mesh* mesh;
        glm::mat4 transform;
        glm::vec4 color{1.0f}; // multiplied into the vertex colours
    };
    // One mesh of all parts, in their transforms (a merged static batch).
    static std::shared_ptr<Mesh> merge(std::span<const Part> parts);
    // Gives every vertex the colour (vertex colours tint the material colour).
    static void paint(Mesh& mesh, glm::vec4 color);
};

} // namespace tp
