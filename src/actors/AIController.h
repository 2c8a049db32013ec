#pragma once
// A policeman: chases the player character over the navigation mesh, swings his baton when
// close, can be knocked down into a ragdoll and is then removed five seconds later, which frees
// his slot in the session controller's police pool. During a sugar rush he stands, rolls and
// turns to face the player (pauseAI ... resumeAI). A component of his object; main thread only.
#include "platform/core/Component.h"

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
  public:
    static constexpr float kChaseSpeed = 9.2f;
    static constexpr float kRemovalSeconds = 5.0f;

    tp::Transform* Player = nullptr;
    float MoveSpeed = 6.0f;
    float distance = 0.0f;
    int enemy_id = 0;
    float max_distance = 40.0f;
    float strike_distance = 4.0f;
    tp::NavMeshAgent* ai = nullptr;
    bool pauseMovement = false;
    tp::Animator* anim = nullptr;
    bool striking = false;
    tp::Collider* stok = nullptr;
    std::vector<tp::Rigidbody*> ragdolls;
    tp::RoutineHandle resetCoroutine;
    bool alive = true;
    bool goal_scored = false;

    // Places him at the navigation-mesh point nearest pos (within 1) and starts the chase.
    void resetAI(tp::Transform* pos);
    void resetAI(glm::vec3 pos);
    void stopAnimation();
    void hurtPolice();
    void pauseAI();
    void resumeAI();
    void scorePlayer();
    void RotateTowards(tp::Transform* target);
    tp::Routine hitPlayer();
    tp::Routine resetRagDoll();
    tp::Routine restartPolice();
    void enableRagDolls();
    void disableRagDolls();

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
