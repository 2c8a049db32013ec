#pragma once
// The police drone and its ball pool, made in code in the toy look:
//
//   "Drone"            NavMeshAgent standing on the mesh with the drone held up by its base
//                      offset, AIController_drone, the engine's looping AudioSource
//     "Body"           Animator: "hover" (a slow bob, looping) and "shoot" (a kick back)
//       ...            hull, light bar, four arms with motors
//       "Rotors"       Animator "spin": four two-bladed rotors turning
//       "Gun"          the barrel under the nose
//         "BallSpawn"  where the balls leave; "Muzzle" particle flash beside it
//   "DroneBalls"       the pool (beside the drone, not under it: a flying ball must not move
//     "DroneBall<i>"   with the drone), each tag "enemyBall", sphere collider, rigid body;
//                      all switched off
//
// The drone's first target is the player, its second the first exit (it picks the farthest
// exit when it leaves). Main thread only; a PhysicsWorld and a Navigation should already be
// on the scene.
#include <span>

namespace tp {
class Scene;
class SceneObject;
class Transform;
} // namespace tp
class AIController_drone;
class ParkMaterials;

struct DroneDef {
    tp::Transform* player = nullptr;
    std::span<tp::Transform* const> exits;
    int balls = 4;
    float hoverHeight = 3.5f; // base offset above the mesh
    float speed = 10.0f;      // about the player's own running speed
    ParkMaterials* materials = nullptr;
};

// Built switched off, ready for the session to let it out.
AIController_drone& makeDrone(tp::Scene& scene, tp::SceneObject* parent, const DroneDef& def);

class gameController;

// The session's drone (ggc.Drone) under group: it attacks the player character
// (ggc.game_character) and leaves towards the drone spawn points (ggc.enemySpawnPoints).
tp::SceneObject& buildDrone(tp::Scene& scene, gameController& ggc, tp::SceneObject& group);
