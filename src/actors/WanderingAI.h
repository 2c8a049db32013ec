#pragma once
// Random destinations on the navigation mesh for a walking pedestrian or a wandering animal,
// and the surfacing cycle of a burrowing mole (`mol`). Idle when farther than 50 from the player.
#include "platform/core/Component.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/particles/ParticleSystem.h"

#include <glm/vec3.hpp>

namespace tp {
class NavMeshAgent;
class ParticleSystem;
class Transform;
} // namespace tp

class WanderingAI : public tp::Component {
    TP_COMPONENT(WanderingAI, tp::Component)
    static constexpr float kActiveRange = 50.0f;

    TP_FIELD(float, wanderRadius, 10.0f);
    TP_FIELD(float, wanderTimer, 5.0f);
    TP_FIELD(tp::NavMeshAgent*, agent, nullptr);
    TP_FIELD(float, timer, 0.0f);
    TP_FIELD(bool, mol, false);
    TP_FIELD(bool, alive, true);
    TP_FIELD(tp::ParticleSystem*, trail, nullptr);
    TP_FIELD(glm::vec3, newPos, glm::vec3(0.0f));

    static glm::vec3 RandomNavSphere(glm::vec3 origin, float dist, int layermask);
    static bool IsLookingAtObject(const tp::Transform& looker, glm::vec3 targetPos, float FOVAngle);
    void spawnMol();
    TP_OP(spawnMol);
    void hideMol();
    TP_OP(hideMol);
    void ResumeWander();
    TP_OP(ResumeWander);

    void onEnable() override;
    void update() override;
    void expose(tp::FieldTable& t) override;
};
