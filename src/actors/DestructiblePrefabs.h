#pragma once
// Builders for the park's destructible objects, loose props, police spawn points and spike
// mats, all made in code in the bright flat-shaded toy look. A destructible object is built
// switched off, wired, then switched on:
//
//   "Destructible_<kind>"  tag "enemyBig"/"enemySmall", box collider, enemyHumanController
//     "Model"              the intact object (one renderer per piece)
//     "Parts"              the same pieces as loose rigid bodies, hidden until a break
//
// Meshes and materials are shared between all objects of a kind. Main thread only; a
// PhysicsWorld should already be on the scene.
#include <glm/vec3.hpp>
#include <span>
#include <string_view>

namespace tp {
class Scene;
class SceneObject;
} // namespace tp
class destroyObject;
class enemyHumanController;
class enemySpawner;
class enemyStatic;
class gameController;
struct ParkPlacement;

// The destructible kinds, which are also their mission-event and impact-sound names.
std::span<const std::string_view> destructibleKinds();

// A destructible object of the kind at pos, turned yaw degrees about y; nullptr for a kind
// that is not one of destructibleKinds().
enemyHumanController* makeDestructible(tp::Scene& scene, tp::SceneObject* parent, std::string_view kind,
                                       glm::vec3 pos, float yaw = 0.0f);
// A loose prop ("crate", "cone") that stays kinematic until the player charges into it.
destroyObject* makeLooseProp(tp::Scene& scene, tp::SceneObject* parent, std::string_view kind, glm::vec3 pos,
                             float yaw = 0.0f);
// A police spawn point with two trigger volumes, 7 m ahead of and behind it along its z axis.
enemySpawner& makePoliceSpawner(tp::Scene& scene, tp::SceneObject* parent, glm::vec3 pos, float yaw = 0.0f);
// A spike mat, shown from the wanted level on.
enemyStatic& makeSpikeMat(tp::Scene& scene, tp::SceneObject* parent, glm::vec3 pos, float yaw = 0.0f,
                          int wantedLevel = 3);

// The park's placement builder (WorldOptions::placementBuilder): every destructible kind, the
// loose props, "tree_bench" (a bench tied to a tree), "table_set" (a table and two chairs
// tied to each other), "police_spawner" and "spike_mat". False for any other kind.
bool placeProp(tp::Scene& scene, tp::SceneObject& parent, const ParkPlacement& placement);
// Adds every spike mat under root (inactive ones too) to ggc.spijkerMatten, once each, so the
// enemy reset hides them at each run start. Returns how many were added.
int collectSpikeMats(gameController& ggc, tp::SceneObject& root);
