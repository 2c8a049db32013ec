/*
 * Grows one indexed triangle list for the mesh bake, in which no two triangles share vertices.
 */
#include "platform/navigation/NavMeshSource.h"

namespace tp {

void NavMeshSource::addTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    const uint32_t base = uint32_t(vertices.size());
    vertices.insert(vertices.end(), {a, b, c});
    indices.insert(indices.end(), {base, base + 1, base + 2});
}

// Wound so that (b - a) x (c - a) points to +y; the height is min.y and max.y is ignored.
void NavMeshSource::addQuad(const glm::vec3& min, const glm::vec3& max) {
    const float y = min.y;
    const glm::vec3 a(min.x, y, min.z), b(min.x, y, max.z), c(max.x, y, max.z), d(max.x, y, min.z);
    addTriangle(a, b, c);
    addTriangle(a, c, d);
}

void NavMeshSource::clear() {
    vertices.clear();
    indices.clear();
    obstacles.clear();
}

} // namespace tp
