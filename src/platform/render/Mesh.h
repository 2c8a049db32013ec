#pragma once
// Triangle mesh on the CPU: positions, normals, vertex colours, texture coordinates and 32-bit
// indices, plus optional blend shapes (position and normal deltas per vertex). Generated meshes
// duplicate vertices per face so shading stays flat. Call markChanged() after editing.
#include "platform/core/FieldTable.h"
#include "platform/render/GpuResource.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

namespace tp {

struct BlendShape {
    std::string name;
    std::vector<glm::vec3> deltaPositions;
    std::vector<glm::vec3> deltaNormals;
};

class Mesh : public GpuResource {
  public:
    Mesh() : GpuResource(Kind::Mesh) {}

    std::string name;
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec4> colors; // per vertex; empty means white
    std::vector<glm::vec2> uvs;    // empty means (0, 0)
    std::vector<uint32_t> indices;
    std::vector<BlendShape> blendShapes; // the renderer uses the first one

    size_t vertexCount() const { return positions.size(); }
    size_t triangleCount() const { return indices.size() / 3; }
    // Local bounds, refreshed by recalculateBounds() (the factory calls it).
    glm::vec3 boundsMin{0.0f};
    glm::vec3 boundsMax{0.0f};
    void recalculateBounds();
    // Face normals for flat shading (vertices must not be shared between faces).
    void recalculateFlatNormals();
    // Fills missing colour / uv arrays so every attribute has one entry per vertex.
    void completeAttributes();
};

// A shared mesh reads as its name, "" when there is none.
template <>
struct ValueCodec<std::shared_ptr<Mesh>> {
    static constexpr bool readOnly = true;
    static Value to(const std::shared_ptr<Mesh>& m) { return Value(m ? m->name : std::string()); }
    static bool from(const Value&, std::shared_ptr<Mesh>&) { return false; }
};

} // namespace tp
