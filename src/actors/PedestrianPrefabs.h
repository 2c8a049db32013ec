#pragma once
// Builders for the park's people and moles, made in code:
//
//   "Pedestrian_<kind>"   ragDollController (+ NavMeshAgent and WanderingAI for walkers on the
//                         mesh); the eleven bones of RagdollBody.h under it
//   "Path"                (path walkers) the walker's BezierPath, held by a PedestrianPath
//   "Mole"                NavMeshAgent, WanderingAI with `mol`, an earth trail, and the "spawn"
//                         state that surfaces the mole, calls hideMol and then ResumeWander
//
// Children are small (about 0.62 of an adult with a larger head), the elderly stoop and have
// grey hair that the colour tables leave alone. Main thread only; a PhysicsWorld (and for
// walkers on the mesh a Navigation) should already be on the scene.
#include "actors/ragDollController.h"
#include "platform/core/Component.h"
#include "platform/navigation/BezierPath.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string_view>
#include <vector>

namespace tp {
class AudioClip;
class Scene;
class SceneObject;
} // namespace tp
class WanderingAI;
class gameController;
class npcController;
struct ParkLayout;
struct ParkPerson;

// Keeps a walker's path alive as long as its object.
class PedestrianPath : public tp::Component {
  public:
    tp::BezierPath path;
};

struct PedestrianDef {
    character_Type character = character_Type::man;
    movement_Type movement = movement_Type::staan;
    glm::vec3 position{0.0f};
    float yaw = 0.0f;
    // Walkers follow a closed path through these anchors (world x, z) when given, else they
    // wander on the navigation mesh.
    std::vector<glm::vec2> path;
    tp::EndOfPath end = tp::EndOfPath::Loop;
    float speed = 2.0f; // along the path
    std::vector<tp::SceneObject*> connections;
    bool wip = false;
    // A tune the pedestrian plays from a little radio while upright (dancers); none when null.
    std::shared_ptr<const tp::AudioClip> radio;
};

// The movement kinds and character kinds by their names ("lopen", "oma", ...); false for an
// unknown name.
bool movementFromName(std::string_view name, movement_Type& out);
bool characterFromName(std::string_view name, character_Type& out);
// Agent speed of a walker on the mesh by kind (the drunk one gets its own on set-up).
float walkingSpeed(movement_Type kind);

ragDollController& makePedestrian(tp::Scene& scene, tp::SceneObject* parent, const PedestrianDef& def);
// A mole of the pool, built inactive.
WanderingAI& makeMole(tp::Scene& scene, tp::SceneObject* parent, glm::vec3 pos);
// The park's colourist with its shirt and hair tables, holding every pedestrian under root
// (inactive ones too); also set as ggc.npcs.
npcController& makeNpcController(tp::Scene& scene, tp::SceneObject* parent, gameController& ggc,
                                 tp::SceneObject& root);

// One person of the park layout: a sitter with seat "bench" gets a bench under it, a person
// with `tied` a destructible of that kind beside it; both are tied to the person and the
// person to them. False (and nothing built) for a name the builders do not know.
// Dancers play radio (when given).
bool placePerson(tp::Scene& scene, tp::SceneObject& parent, const ParkPerson& person,
                 const std::shared_ptr<const tp::AudioClip>& radio = nullptr);

// Every person of the layout under a "People" object of gameWorld, the colourist (under
// colouristParent) holding them all as ggc.npcs, and the layout's moles under "Moles" as
// ggc.mollen, inactive. Returns the line numbers of the people that could not be built.
std::vector<int> placeParkPeople(tp::Scene& scene, gameController& ggc, const ParkLayout& layout,
                                 tp::SceneObject& gameWorld, tp::SceneObject* colouristParent,
                                 const std::shared_ptr<const tp::AudioClip>& radio = nullptr);
