#pragma once
// The hazards' prefabs, made in code, and the pools they fill: worms (ggc.wormen) and worm arcs
// (ggc.wormen_boog) at the layout's worm holes and arcs, meteor zones (ggc.meteorieten), bear
// traps (ggc.berenVallen), and the birds (ggc.vogels) with their droppings beside them. All
// built inactive under "GameWorld/HazardPrefabs"; the waves and the spawner logic switch them
// on. Main thread only.
#include "park/world/ParkLayout.h"

namespace tp {
class Scene;
class SceneObject;
} // namespace tp
class gameController;
class ParkMaterials;
class enemyWorm;
class meteorCollider;
class trapController;
class birdController;

// How far from its hole a worm (straight or arc) notices the runner.
constexpr float kWormVolumeRadius = 5.0f;
constexpr float kWormArcVolumeRadius = 6.0f;
// What a bear trap's jaws cover, side to side.
constexpr float kBearTrapWidth = 1.6f;

struct WormDef {
    ParkPose pose;
    bool arc = false; // the "high" attack between two craters along the heading
    ParkMaterials* materials = nullptr;
};
enemyWorm& makeWorm(tp::Scene& scene, tp::SceneObject* parent, const std::string& name, const WormDef& def);

struct MeteorZoneDef {
    ParkPose pose;
    float radius = 7.0f; // of the trigger volume
    ParkMaterials* materials = nullptr;
};
meteorCollider& makeMeteorZone(tp::Scene& scene, tp::SceneObject* parent, const std::string& name,
                               const MeteorZoneDef& def);

struct BearTrapDef {
    ParkPose pose;
    ParkMaterials* materials = nullptr;
};
trapController& makeBearTrap(tp::Scene& scene, tp::SceneObject* parent, const std::string& name,
                             const BearTrapDef& def);

struct BirdDef {
    ParkMaterials* materials = nullptr;
    tp::SceneObject* droppingsParent = nullptr; // where its droppings live; the bird's parent when null
};
birdController& makeBird(tp::Scene& scene, tp::SceneObject* parent, const std::string& name, const BirdDef& def);

// Fills the five pools from the layout (a pool already filled is kept) and returns the group.
tp::SceneObject& buildHazardPrefabs(tp::Scene& scene, gameController& ggc, const ParkLayout& layout,
                                    tp::SceneObject& gameWorld);

// Lengths of the animations, in seconds, for tests and tuning.
constexpr float kWormStraightSeconds = 2.2f;
constexpr float kWormArcSeconds = 2.6f;
constexpr float kMeteorFallSeconds = 1.4f;
constexpr float kMeteorSeconds = 2.2f;
constexpr float kBirdFlightSeconds = 12.0f;
