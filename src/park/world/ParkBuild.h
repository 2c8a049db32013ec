#pragma once
// Small helpers the park prefabs share (internal to tp_world).
#include "park/world/ParkMaterials.h"
#include "platform/core/Scene.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

#include <glm/vec3.hpp>
#include <memory>
#include <string>

namespace parkbuild {

// The given palette, or a process-wide one for builders called without.
ParkMaterials& palette(ParkMaterials* given);

// A child object drawing mesh with material at a local pose.
tp::SceneObject& visual(tp::Scene& scene, tp::SceneObject& parent, const char* name, std::shared_ptr<tp::Mesh> mesh,
                        std::shared_ptr<tp::Material> material, glm::vec3 position,
                        glm::vec3 euler = glm::vec3(0.0f), glm::vec3 scale = glm::vec3(1.0f));

// An object at a ground pose under parent.
tp::SceneObject& placed(tp::Scene& scene, tp::SceneObject* parent, const std::string& name, glm::vec3 position,
                        float yaw = 0.0f);

// A mesh made of the given triangles with flat normals (vertices are duplicated per face).
std::shared_ptr<tp::Mesh> triangles(const std::vector<glm::vec3>& vertices, const std::vector<uint32_t>& indices);

// Shared unit meshes, made once.
const std::shared_ptr<tp::Mesh>& unitBox();
const std::shared_ptr<tp::Mesh>& unitCylinder(); // radius 0.5, height 1
const std::shared_ptr<tp::Mesh>& unitSphere();   // radius 0.5, low-poly
const std::shared_ptr<tp::Mesh>& unitCone();     // radius 0.5, height 1

} // namespace parkbuild
