#pragma once
// Prefabs that stop the character: walls, fences and hedges tagged "Wall", and the park's outer
// boundary tagged "world_collider". All static box colliders, cut out of the navigation mesh.
#include "park/world/ParkLayout.h"

namespace tp {
class Scene;
class SceneObject;
} // namespace tp
class ParkMaterials;

struct WallDef {
    ParkBarrier barrier;
    ParkMaterials* materials = nullptr;
};
tp::SceneObject& makeWall(tp::Scene& scene, tp::SceneObject* parent, const WallDef& def);

// Four tall invisible walls just outside the park's edge, with a low picket fence along the edge
// so the player sees where the park ends.
struct BoundaryDef {
    glm::vec2 size{120.0f};
    float height = 4.0f;
    ParkMaterials* materials = nullptr;
};
tp::SceneObject& makeBoundary(tp::Scene& scene, tp::SceneObject* parent, const BoundaryDef& def);
