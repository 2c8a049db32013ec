#pragma once
// The policeman and the park's police pool, made in code in the toy look:
//
//   "Politie_<i>"        tag "Politie": capsule body collider, NavMeshAgent, AIController,
//                        Animator: the person's states with the baton's "smack" and the
//                        scared "roll", and "police_cheer", which the bool "gameOver" brings
//     "mixamorig_Hips"   the person's ragdoll body (RagdollBody.h) in a uniform and a cap;
//       ...              every bone tagged "enemyRagdoll" with a ragDollParent naming him
//         "Baton"        in the right hand: collider tagged "Stok" with an ai_weapon
//
// Main thread only; a PhysicsWorld (and a Navigation for the chase) should already be on the
// scene.
#include <glm/vec4.hpp>

namespace tp {
class Scene;
class SceneObject;
class Transform;
} // namespace tp
class AIController;
class gameController;

struct PolicemanDef {
    int enemy_id = 0;
    tp::Transform* player = nullptr; // the chase target
    glm::vec4 uniform{0.16f, 0.27f, 0.62f, 1.0f};
    glm::vec4 trousers{0.1f, 0.12f, 0.22f, 1.0f};
    glm::vec4 skin{0.96f, 0.76f, 0.6f, 1.0f};
    bool active = false; // pool officers start switched off
};

AIController& makePoliceman(tp::Scene& scene, tp::SceneObject* parent, const PolicemanDef& def);

// Four officers, switched off, in ggc.politie with ggc.politie_active sized to match; each
// officer's enemy_id is his slot.
void makePolicePool(tp::Scene& scene, tp::SceneObject* parent, gameController& ggc, tp::Transform* player,
                    int count = 4);
