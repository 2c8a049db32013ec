/*
 * Derives what a mesh can compute from its own arrays: a bounding box, one normal per face, and
 * default entries that bring the attributes up to the vertex count. Positions and indices are the
 * input and stay untouched, and nothing here calls markChanged().
 */
#include "platform/render/Mesh.h"

#include <glm/geometric.hpp>

namespace tp {

void Mesh::recalculateBounds() {
    if (positions.empty()) {
        boundsMin = boundsMax = glm::vec3(0.0f);
        return;
    }
    boundsMin = boundsMax = positions[0];
    for (const glm::vec3& p : positions) {
        boundsMin = glm::min(boundsMin, p);
        boundsMax = glm::max(boundsMax, p);
    }
    // Blend shapes may push vertices outside the rest pose.
    for (const BlendShape& b : blendShapes)
        for (size_t i = 0; i < b.deltaPositions.size() && i < positions.size(); ++i) {
            // A partial weight leaves the vertex on the straight line between these two points, so
            // the box covers it too.
            boundsMin = glm::min(boundsMin, positions[i] + b.deltaPositions[i]);
            boundsMax = glm::max(boundsMax, positions[i] + b.deltaPositions[i]);
        }
}

void Mesh::recalculateFlatNormals() {
    normals.assign(positions.size(), glm::vec3(0, 1, 0));
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const glm::vec3& a = positions[indices[i]];
        const glm::vec3& b = positions[indices[i + 1]];
        const glm::vec3& c = positions[indices[i + 2]];
        glm::vec3 n = glm::cross(b - a, c - a);
        const float len = glm::length(n);
        n = len > 1e-12f ? n / len : glm::vec3(0, 1, 0);
        // Overwrites, so a vertex used by two triangles keeps the later one's normal.
        normals[indices[i]] = normals[indices[i + 1]] = normals[indices[i + 2]] = n;
    }
}

void Mesh::completeAttributes() {
    if (normals.size() != positions.size()) recalculateFlatNormals();
    if (colors.size() != positions.size()) colors.resize(positions.size(), glm::vec4(1.0f));
    if (uvs.size() != positions.size()) uvs.resize(positions.size(), glm::vec2(0.0f));
}

} // namespace tp
