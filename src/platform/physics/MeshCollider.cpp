/*
 * Holds a collider's own copy of a triangle mesh and hands it out by pointer as a hull or triangle
 * shape. shape() checks the whole mesh on each call, so its cost grows with the mesh size.
 */
#include "platform/physics/MeshCollider.h"

#include "platform/core/SceneObject.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace tp {

void MeshCollider::setMesh(std::span<const glm::vec3> vertices, std::span<const uint32_t> indices) {
    vertices_.assign(vertices.begin(), vertices.end());
    indices_.assign(indices.begin(), indices.end());
    shapeChanged();
}

void MeshCollider::setConvex(bool on) {
    convex_ = on;
    shapeChanged();
}

// At least one triangle with area, every index in range, every vertex finite.
bool MeshCollider::validTriangles() const {
    // The multiple of three also keeps the i + 1 and i + 2 reads below in range.
    if (indices_.empty() || indices_.size() % 3 != 0) return false;
    for (const glm::vec3& v : vertices_)
        if (!(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z))) return false;
    bool anyArea = false;
    for (size_t i = 0; i < indices_.size(); i += 3) {
        if (indices_[i] >= vertices_.size() || indices_[i + 1] >= vertices_.size() ||
            indices_[i + 2] >= vertices_.size())
            return false;
        const glm::vec3& a = vertices_[indices_[i]];
        // The length of n is twice the triangle's area, so the test asks for an area above 5e-7,
        // before object scale. One such triangle is enough; degenerate ones beside it are
        // accepted.
        const glm::vec3 n = glm::cross(vertices_[indices_[i + 1]] - a, vertices_[indices_[i + 2]] - a);
        if (glm::dot(n, n) > 1e-12f) anyArea = true;
    }
    return anyArea;
}

bool MeshCollider::shape(ColliderShape& out) const {
    const glm::vec3 scale = transform().lossyScale();
    if (!validTriangles()) {
        logBadShape("MeshCollider", "mesh");
        return false;
    }
    if (std::abs(scale.x) < 1e-5f || std::abs(scale.y) < 1e-5f || std::abs(scale.z) < 1e-5f)
        return false; // scaled to nothing for now
    out = {};
    out.kind = convex_ ? ColliderShape::Kind::ConvexMesh : ColliderShape::Kind::TriangleMesh;
    out.scale = scale;
    // Borrowed pointers: they hold only while this collider lives and setMesh() has not replaced
    // the contents.
    out.vertices = &vertices_;
    out.indices = &indices_;
    return true;
}

} // namespace tp
