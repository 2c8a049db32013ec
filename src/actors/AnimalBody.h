#pragma once
// The ragdoll body of an animal (goose, swine, bear): a low-poly, flat-shaded beast of a few
// bones, each a rigid body with its own collider tagged "enemyRagdoll" and a ragDollParent with
// `human` false, joined by character joints. Built kinematic and frozen like a person's body;
// the owner frees the bones when the animal goes down. The main bone is "Joint_1" (the trunk),
// which the shock wave and the goals look for.
//
//   <root>                    the caller's object (agent, owner component)
//     Joint_1                 trunk
//       Joint_2               goose: neck; four-legged: head
//         Joint_3             goose: head (with the beak)
//       Joint_3.. / Joint_4.. legs (goose: two; swine and bear: four)
//
// Animator states on the root: "idle", "walk", "run" (looping) and "hit" (once: a lunge of the
// head). Every state keys every bone, so playing one puts a scattered body back together.
// Main thread only; a PhysicsWorld should already be on the scene.
#include <glm/vec3.hpp>

#include <vector>

namespace tp {
class Animator;
class Rigidbody;
class Scene;
class SceneObject;
} // namespace tp
class ragDollParent;

enum class AnimalKind { Goose, Bear, Swine };

struct AnimalBody {
    tp::Animator* animator = nullptr;
    std::vector<tp::Rigidbody*> bones;   // bones[0] is Joint_1
    std::vector<ragDollParent*> parents; // owner fields for the caller to set
    tp::SceneObject* head = nullptr;     // the bone with the head
    glm::vec3 headFront{0.0f};           // the snout's tip, in the root's frame, standing
    float height = 0.0f;                 // top of the head above the root, standing
    float length = 0.0f;                 // nose to tail
};

AnimalBody makeAnimalBody(tp::Scene& scene, tp::SceneObject& root, AnimalKind kind);
