#pragma once
// Triangle mesh (static colliders) or its convex hull (convex flag, required on a body: a
// non-convex mesh on a rigid body is used as its hull). The vertices are copied.
#include "platform/physics/Collider.h"

#include <span>
#include <vector>

namespace tp {

class MeshCollider : public Collider {
  public:
    void setMesh(std::span<const glm::vec3> vertices, std::span<const uint32_t> indices);
    const std::vector<glm::vec3>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    bool convex() const { return convex_; }
    void setConvex(bool on);
    bool shape(ColliderShape& out) const override;

  private:
    bool validTriangles() const;
    std::vector<glm::vec3> vertices_;
    std::vector<uint32_t> indices_;
    bool convex_ = false;
};

} // namespace tp
