/*
 * Supplies the park builders with objects, a fallback palette and meshes. Builders call placed for
 * the object itself and visual for its drawn children, which stretch the unit meshes through their
 * own scale. The fallback palette and the unit meshes are function-local statics, made on first
 * use and kept until the program ends.
 */
#include "park/world/ParkBuild.h"

#include "platform/render/MeshFactory.h"

#include <glm/geometric.hpp>

namespace parkbuild {

ParkMaterials& palette(ParkMaterials* given) {
    static ParkMaterials shared;
    return given ? *given : shared;
}

tp::SceneObject& visual(tp::Scene& scene, tp::SceneObject& parent, const char* name, std::shared_ptr<tp::Mesh> mesh,
                        std::shared_ptr<tp::Material> material, glm::vec3 position, glm::vec3 euler,
                        glm::vec3 scale) {
    tp::SceneObject& o = scene.createObject(name, &parent);
    o.transform().setLocalPosition(position);
    o.transform().setLocalEulerAngles(euler);
    o.transform().setLocalScale(scale);
    o.addComponent<tp::MeshRenderer>(std::move(mesh), std::move(material));
    return o;
}

tp::SceneObject& placed(tp::Scene& scene, tp::SceneObject* parent, const std::string& name, glm::vec3 position,
                        float yaw) {
    tp::SceneObject& o = scene.createObject(name, parent);
    o.transform().setPosition(position);
    o.transform().setEulerAngles({0.0f, yaw, 0.0f});
    return o;
}

std::shared_ptr<tp::Mesh> triangles(const std::vector<glm::vec3>& vertices, const std::vector<uint32_t>& indices) {
    auto m = std::make_shared<tp::Mesh>();
    // Testing i + 2 avoids an unsigned wrap on an empty list and drops leftover indices: 7 indices
    // give 2 triangles and 6 vertices. Each index must lie within vertices, as nothing here checks
    // it.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const uint32_t base = uint32_t(m->positions.size());
        for (int k = 0; k < 3; ++k) m->positions.push_back(vertices[indices[i + k]]);
        m->indices.insert(m->indices.end(), {base, base + 1, base + 2});
    }
    m->recalculateFlatNormals();
    m->completeAttributes();
    m->recalculateBounds();
    return m;
}

// Callers share this one mesh, so editing it would reshape everything drawn with it; size belongs
// in the object's scale.
const std::shared_ptr<tp::Mesh>& unitBox() {
    static auto m = tp::MeshFactory::box(glm::vec3(1.0f));
    return m;
}
const std::shared_ptr<tp::Mesh>& unitCylinder() {
    static auto m = tp::MeshFactory::cylinder(0.5f, 1.0f, 10);
    return m;
}
const std::shared_ptr<tp::Mesh>& unitSphere() {
    static auto m = tp::MeshFactory::sphere(0.5f, 9, 6);
    return m;
}
const std::shared_ptr<tp::Mesh>& unitCone() {
    static auto m = tp::MeshFactory::cone(0.5f, 1.0f, 9);
    return m;
}

} // namespace parkbuild
