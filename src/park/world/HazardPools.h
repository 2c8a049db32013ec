#pragma once
// The pools the wave logic switches on and off: swine, bears, worms, worm arcs, bear traps,
// meteors, birds and the drone. Swine and bears are the real animals (AnimalPrefabs.h); until the
// others have prefabs of their own, each of their pools holds plain inactive placeholders under
// "GameWorld/Hazards", so waves, spawns and run resets already work on real scene objects; a
// pool that is already filled (or a drone already set) is kept.
// Placeholders stand at the given places in turn (the police spawn points: on the paths).
// Main thread only.
#include <span>

namespace tp {
class Scene;
class SceneObject;
class Transform;
} // namespace tp
class gameController;

struct HazardPoolSizes {
    int swine = 4;
    int bears = 2;
    int worms = 3;
    int wormArcs = 2;
    int bearTraps = 4;
    int meteors = 4;
    int birds = 2;
};

// Returns the "Hazards" group.
tp::SceneObject& buildHazardPools(tp::Scene& scene, gameController& ggc, tp::SceneObject& gameWorld,
                                  std::span<tp::Transform* const> places, const HazardPoolSizes& sizes = {});
