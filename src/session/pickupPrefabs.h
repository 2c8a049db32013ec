#pragma once
// Builders of the park's pickups: candy of each kind, power-up boxes with their loose pieces,
// hat pickups, and the magnet the magnet power-up switches on. Small bright low-poly models
// with trigger colliders tagged the way the player's contact rules expect.
//
//   candyController& c = makeCandy(scene, parent, candy_Type::donut, {3, 0, 4});
//   powerupController& b = makePowerupBox(scene, parent, {0, 0, 10});
//   makeMagnet(scene, ggc, character);     // sets ggc.magnet (inactive) and ggc.magnet_particles
//   buildPickupPlacement(scene, parent, kind, pos, yaw);  // kinds "candy_<kind>", "powerup_box",
//   "unlock_item_<id>"
#include "session/candyController.h"

#include <glm/vec3.hpp>
#include <string>

namespace tp {
class Scene;
class SceneObject;
} // namespace tp
class gameController;
class itemUnlockController;
class magnetController;
class powerupController;

candyController& makeCandy(tp::Scene& scene, tp::SceneObject* parent, candy_Type kind, glm::vec3 position);
powerupController& makePowerupBox(tp::Scene& scene, tp::SceneObject* parent, glm::vec3 position,
                                  float yaw = 0.0f);
itemUnlockController& makeItemUnlock(tp::Scene& scene, tp::SceneObject* parent, int unlock_id,
                                     glm::vec3 position);
magnetController& makeMagnet(tp::Scene& scene, gameController& ggc, tp::SceneObject& character);

// Builds a pickup placement of the park file by its kind; false for kinds that are no pickup
// (and for a malformed hat number).
bool buildPickupPlacement(tp::Scene& scene, tp::SceneObject& parent, const std::string& kind,
                          glm::vec3 position, float yaw);
