#pragma once
// Prefabs of the park's floor: the ground itself (with the pond's hole cut out), lawns and paths
// painted on it, the pond and mud patches. Each takes a definition and builds under parent;
// everything is static. Visual parts are plain mesh renderers meant to be folded into a static
// batch afterwards (StaticBatcher on a common root).
#include "park/world/ParkLayout.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace tp {
class Scene;
class SceneObject;
} // namespace tp
class ParkMaterials;

// The walkable floor, tagged "Ground": top at y = 0, a round hole for the pond, and a grass
// skirt beyond the park's edge (visual only).
struct GroundDef {
    glm::vec2 size{120.0f};
    glm::vec4 color{0.36f, 0.72f, 0.3f, 1.0f};
    glm::vec2 holeCenter{0.0f};
    float holeRadius = 0.0f; // 0: no hole
    float skirt = 90.0f;     // width of the grass beyond the edge
    ParkMaterials* materials = nullptr;
};
tp::SceneObject& makeGround(tp::Scene& scene, tp::SceneObject* parent, const GroundDef& def);

// A flat coloured patch a little above the ground (no collider).
struct LawnDef {
    ParkLawn lawn;
    ParkMaterials* materials = nullptr;
};
tp::SceneObject& makeLawn(tp::Scene& scene, tp::SceneObject* parent, const LawnDef& def);

// A path of straight strips with round joints along its points (no collider).
struct PathDef {
    ParkPath path;
    glm::vec4 color{0.95f, 0.84f, 0.6f, 1.0f};
    ParkMaterials* materials = nullptr;
};
tp::SceneObject& makePath(tp::Scene& scene, tp::SceneObject* parent, const PathDef& def);

// The pond: banks and a floor depth metres down, a water surface, and a trigger volume tagged
// "water" below the surface, so only something that falls in enters it.
struct PondDef {
    ParkPond pond;
    ParkMaterials* materials = nullptr;
};
tp::SceneObject& makePond(tp::Scene& scene, tp::SceneObject* parent, const PondDef& def);

// A round mud patch tagged "modder": a thin solid disc 3 cm proud of the ground that the
// character walks on (its contacts slow the character down).
struct MudDef {
    ParkMud mud;
    ParkMaterials* materials = nullptr;
};
tp::SceneObject& makeMud(tp::Scene& scene, tp::SceneObject* parent, const MudDef& def);

// Depth of the water surface below the ground.
constexpr float kWaterSurfaceDepth = 0.45f;
// Top of a mud patch above the ground.
constexpr float kMudHeight = 0.03f;
