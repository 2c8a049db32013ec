#pragma once
// A goose, a swine or a bear. Calm, it stands, walks its Bezier path or wanders on the
// navigation mesh; from wanted level 2 on, once its view cone (aiSpotter) sees the player, it
// charges him, strikes when close, and runs back to where the attack began after touching him
// (its head box, ai_animal_hit, tells it). A calm or returning animal can be knocked down into a
// ragdoll; it stands up again 10 s later. A charging animal cannot be knocked down, and a
// charging bear's head knocks over people, police and animals and smashes objects.
//
// The animal is ready again whenever its object becomes active (onEnable), when the waves
// release it (resetAI) and whenever a run starts: standing, calm, at its place of creation.
// Main thread only; a component of the animal's root object.
#include "actors/WanderingAI.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Rigidbody.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <vector>

namespace tp {
class Animator;
class AudioSource;
class BezierPath;
class NavMeshAgent;
class Rigidbody;
class Transform;
} // namespace tp

enum class animal_Type : int32_t { zwaan = 0, beer = 1, zwijn = 2 };
enum class animation_Type : int32_t { idle = 0, walk = 1, wander = 2 };

// The kind's name as it begins the animal's sound names: "zwaan", "beer", "zwijn".
const char* animalTypeName(animal_Type kind);

class AIController_animal : public tp::Component {
    TP_COMPONENT(AIController_animal, tp::Component)
    static constexpr float kBearSpeed = 10.5f;
    static constexpr float kBearStrikeSpeed = 9.0f;
    static constexpr float kSpeed = 9.2f;           // goose and swine
    static constexpr float kKnockedOutSpeed = 5.0f; // any kind, while the player lies
    static constexpr float kDownSeconds = 10.0f;
    static constexpr float kRunBackSeconds = 2.0f;
    static constexpr float kHomeDistance = 15.0f;

    TP_READONLY(tp::Transform*, Player, nullptr);
    TP_FIELD(float, MoveSpeed, 6.0f);
    TP_FIELD(float, WanderSpeed, 3.0f);
    TP_FIELD(float, distance, 0.0f);
    TP_FIELD(float, max_distance, 40.0f);
    TP_FIELD(float, strike_distance, 4.0f);
    TP_READONLY(tp::NavMeshAgent*, ai, nullptr);
    TP_FIELD(bool, pauseMovement, true);
    TP_FIELD(bool, striking, false);
    tp::BezierPath* pathCreator = nullptr;
    TP_FIELD(bool, path_anim, false);
    TP_READONLY(tp::NavMeshAgent*, ai_agent, nullptr);
    TP_READONLY(tp::Animator*, anim, nullptr);
    TP_FIELD(bool, attack, false);
    TP_READONLY(std::vector<tp::Rigidbody*>, ragdolls);
    TP_FIELD(animal_Type, animal, animal_Type::zwaan);
    TP_FIELD(animation_Type, anim_type, animation_Type::idle);
    TP_READONLY(tp::AudioSource*, audio, nullptr);
    TP_FIELD(glm::vec3, startPos, glm::vec3(0.0f));
    TP_FIELD(int, end, 0); // end-of-path rule: loop 0, reverse 1, stop 2
    TP_FIELD(float, speed, 2.0f);
    TP_FIELD(float, dstTravelled, 0.0f);
    TP_READONLY(tp::Transform*, exit_target, nullptr);
    TP_READONLY(tp::Transform*, move_target, nullptr);
    TP_READONLY(tp::SceneObject*, fov, nullptr);
    TP_FIELD(bool, alive, true);
    TP_READONLY(tp::SceneObject*, head_collider, nullptr);
    TP_READONLY(tp::RoutineHandle, resetCoroutine);
    TP_FIELD(bool, running_back, false);
    TP_READONLY(WanderingAI*, wander_ai, nullptr);
    TP_FIELD(bool, isMoving, false);
    TP_FIELD(bool, goal_scored, false);

    void attackPlayer();
    TP_OP(attackPlayer);
    void stopAnimation();
    TP_OP(stopAnimation);
    void startMoving();
    TP_OP(startMoving);
    void scorePlayer();
    TP_OP(scorePlayer);
    void disableAttack();
    TP_OP(disableAttack);
    void resetAnimalAI();
    TP_OP(resetAnimalAI);
    // Called by the waves right after they switch the animal on: back to its place and calm.
    void resetAI();
    TP_OP(resetAI);
    void knockOut();
    TP_OP(knockOut);
    void enableWalkingPath();
    TP_OP(enableWalkingPath);
    void enableRagDolls();
    TP_OP(enableRagDolls);
    void disableRagDolls();
    TP_OP(disableRagDolls);
    tp::Routine hitPlayer();
    tp::Routine runback();
    tp::Routine resetRagDoll();
    tp::Routine resetMoving();

    // Stands the animal up, calm, where it was created, with every flag and timer cleared.
    void resetToStart();

    void awake() override;
    void onEnable() override;
    void fixedUpdate() override;
    void expose(tp::FieldTable& t) override;

  private:
    bool bear() const { return animal == animal_Type::beer; }
    void playSound(const char* suffix);
    void crossFade(const char* state);
    void followPath();
    void chase();
    void watchForRunStart();

    glm::quat startRot_{1.0f, 0.0f, 0.0f, 0.0f};
    tp::RoutineHandle strike_;
    tp::RoutineHandle runback_;
    tp::RoutineHandle moving_;
    bool created_ = false;
    bool runWasActive_ = false;
};
