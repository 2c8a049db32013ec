/*
 * Fills the session's hazard pools under one "Hazards" group. Swine and bears go to
 * fillAnimalPool, the next five pools get bare placeholders from a local Filler, and the drone is
 * built last if none is set. One Filler serves all five pools, so its place counter runs on from
 * each pool to the next instead of starting again at the first place.
 */
#include "park/world/HazardPools.h"

#include "park/world/AnimalPrefabs.h"
#include "park/world/DronePrefab.h"
#include "platform/core/Scene.h"
#include "session/gameController.h"

#include <string>
#include <vector>

using namespace tp;

namespace {

struct Filler {
    Scene& scene;
    SceneObject& group;
    std::span<Transform* const> places;
    size_t next = 0;

    SceneObject& placeholder(const std::string& name) {
        SceneObject& o = scene.createObject(name, &group, false);
        if (!places.empty()) {
            // The shift below reads next after this increment: with 4 places, the first object
            // stands 1 m to the right of place 0 and the fifth, back at place 0, 2 m to the right.
            const Transform* at = places[next++ % places.size()];
            // Spread a few metres to the side of the place so pool members do not overlap.
            if (at)
                o.transform().setPositionAndRotation(at->position() + at->right() * float(next % 3),
                                                     at->rotation());
        }
        return o;
    }
    void fill(std::vector<SceneObject*>& pool, const char* name, int count) {
        if (!pool.empty()) return;
        for (int i = 0; i < count; ++i) pool.push_back(&placeholder(name + std::to_string(i)));
    }
};

} // namespace

SceneObject& buildHazardPools(Scene& scene, gameController& ggc, SceneObject& gameWorld,
                              std::span<Transform* const> places, const HazardPoolSizes& sizes) {
    SceneObject& group = scene.createObject("Hazards", &gameWorld);
    Filler f{scene, group, places};
    Transform* player = ggc.game_character ? &ggc.game_character->transform() : nullptr;
    fillAnimalPool(scene, group, ggc.zwijnen, animal_Type::zwijn, sizes.swine, places, player);
    fillAnimalPool(scene, group, ggc.beren, animal_Type::beer, sizes.bears, places, player);
    f.fill(ggc.wormen, "Worm", sizes.worms);
    f.fill(ggc.wormen_boog, "WormBoog", sizes.wormArcs);
    f.fill(ggc.berenVallen, "BerenVal", sizes.bearTraps);
    f.fill(ggc.meteorieten, "Meteoriet", sizes.meteors);
    f.fill(ggc.vogels, "Vogel", sizes.birds);
    if (!ggc.Drone) ggc.Drone = &buildDrone(scene, ggc, group);
    return group;
}
