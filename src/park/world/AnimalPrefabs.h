#pragma once
// Builders for the park's animals, made in code:
//
//   "Zwaan_<i>" / "Zwijn_<i>" / "Beer_<i>"   NavMeshAgent, WanderingAI, AIController_animal
//     Joint_1 ...                           the ragdoll body of AnimalBody.h, every bone's
//                                           ragDollParent naming the animal
//     "FOV"                                 trigger sphere ahead of the animal, aiSpotter
//     "HeadHit"                             trigger box over the snout, ai_animal_hit
//                                           (inactive while calm)
//     "Path"                                (walkers) the walker's BezierPath
//   "<name>_exitTarget"                     its return point, made beside it on first activation
//
// Geese stand in the park; swine and bears wait switched off in the session's pools
// (ggc.zwijnen, ggc.beren) for their waves. Main thread only; a PhysicsWorld and a Navigation
// should already be on the scene.
#include "actors/AIController_animal.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <span>
#include <string>
#include <vector>

namespace tp {
class Scene;
class SceneObject;
class Transform;
} // namespace tp
class gameController;
struct ParkLayout;

struct AnimalDef {
    animal_Type kind = animal_Type::zwaan;
    animation_Type life = animation_Type::idle;
    std::string name; // unique in the scene
    glm::vec3 position{0.0f};
    float yaw = 0.0f;
    std::vector<glm::vec2> path;     // closed loop of (x, z) anchors for a walker
    tp::Transform* player = nullptr; // the chase target
    bool active = true;
};

AIController_animal& makeAnimal(tp::Scene& scene, tp::SceneObject* parent, const AnimalDef& def);

// The layout's animals under an "Animals" object of gameWorld: geese switched on, swine and
// bears switched off in ggc.zwijnen and ggc.beren. Returns the lines of entries not built.
std::vector<int> placeParkAnimals(tp::Scene& scene, gameController& ggc, const ParkLayout& layout,
                                  tp::SceneObject& gameWorld);

// Fills an empty pool with count animals of the kind, switched off, at the places in turn (a few
// metres apart); a pool that already holds animals is kept.
void fillAnimalPool(tp::Scene& scene, tp::SceneObject& group, std::vector<tp::SceneObject*>& pool,
                    animal_Type kind, int count, std::span<tp::Transform* const> places,
                    tp::Transform* player);
