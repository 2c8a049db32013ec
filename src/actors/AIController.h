#pragma once
// A policeman: chases the player character over the navigation mesh, swings his baton when
// close, can be knocked down into a ragdoll and is then removed five seconds later, which frees
// his slot in the session controller's police pool. During a sugar rush he stands, rolls and
// turns to face the player (pauseAI ... resumeAI). A component of his object; main thread only.
#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

#include <glm/vec3.hpp>
#include <vector>

namespace tp {
class Animator;
class Collider;
class NavMeshAgent;
class Rigidbody;
class Transform;
} // namespace tp

class AIController : public tp::Component {
    TP_COMPONENT(AIController, tp::Component)
    static constexpr float kChaseSpeed = 9.2f;
    static constexpr float kRemovalSeconds = 5.0f;

    TP_FIELD(tp::Transform*, Player, nullptr);
    TP_FIELD(float, MoveSpeed, 6.0f);
    TP_FIELD(float, distance, 0.0f);
    TP_FIELD(int, enemy_id, 0);
    TP_FIELD(float, max_distance, 40.0f);
    TP_FIELD(float, strike_distance, 4.0f);
    TP_FIELD(tp::NavMeshAgent*, ai, nullptr);
    TP_FIELD(bool, pauseMovement, false);
    TP_FIELD(tp::Animator*, anim, nullptr);
    TP_FIELD(bool, striking, false);
    TP_FIELD(tp::Collider*, stok, nullptr);
    TP_FIELD(std::vector<tp::Rigidbody*>, ragdolls);
    TP_FIELD(tp::RoutineHandle, resetCoroutine);
    TP_FIELD(bool, alive, true);
    TP_FIELD(bool, goal_scored, false);

    // Places him at the navigation-mesh point nearest pos (within 1) and starts the chase.
    void resetAI(tp::Transform* pos);
    void resetAI(glm::vec3 pos);
    void stopAnimation();
    TP_OP(stopAnimation);
    void hurtPolice();
    TP_OP(hurtPolice);
    void pauseAI();
    TP_OP(pauseAI);
    void resumeAI();
    TP_OP(resumeAI);
    void scorePlayer();
    TP_OP(scorePlayer);
    void RotateTowards(tp::Transform* target);
    tp::Routine hitPlayer();
    tp::Routine resetRagDoll();
    tp::Routine restartPolice();
    TP_OP(restartPolice);
    void enableRagDolls();
    TP_OP(enableRagDolls);
    void disableRagDolls();
    TP_OP(disableRagDolls);

    // Takes him off the session controller's count of police out (`ggc.police_active`), once
    // per placement: the knock-down counts him off, and so may the session's clean-up of far
    // police; whichever comes second changes nothing. True when this call counted him off.
    bool countOff();
    // Whether his count-off has been made since his last placement (true before the first).
    // A run reset that switches him off leaves it as it was: the reset zeroes the count itself.
    bool countedOff() const { return countedOff_; }

    void awake() override;
    void fixedUpdate() override;
    void onCollisionEnter(const tp::Collision& c) override;
    void onTriggerEnter(tp::Collider& other) override;
    void expose(tp::FieldTable& t) override;

  private:
    tp::Collider* body_ = nullptr; // the body collider (tag "Politie"), off while he lies
    tp::RoutineHandle swing_;
    bool countedOff_ = true;
};
