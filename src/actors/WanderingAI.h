#pragma once
// Random destinations on the navigation mesh for a walking pedestrian or a wandering animal,
// and the surfacing cycle of a burrowing mole (`mol`). Idle when farther than 50 from the player.
#include "platform/core/Component.h"

#include <glm/vec3.hpp>

namespace tp {
class NavMeshAgent;
class ParticleSystem;
class Transform;
} // namespace tp

class WanderingAI : public tp::Component {
  public:
    static constexpr float kActiveRange = 50.0f;

    float wanderRadius = 10.0f;
    float wanderTimer = 5.0f;
    tp::NavMeshAgent* agent = nullptr;
    float timer = 0.0f;
    bool mol = false;
    bool alive = true;
    tp::ParticleSystem* trail = nullptr;
    glm::vec3 newPos{0.0f};

    static glm::vec3 RandomNavSphere(glm::vec3 origin, float dist, int layermask);
    static bool IsLookingAtObject(const tp::Transform& looker, glm::vec3 targetPos, float FOVAngle);
    void spawnMol();
    void hideMol();
    void ResumeWander();

    void onEnable() override;
    void update() override;
    void expose(tp::FieldTable& t) override;
};
