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
#include "platform/core/Component.h"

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
class WanderingAI;

enum class animal_Type : int32_t { zwaan = 0, beer = 1, zwijn = 2 };
enum class animation_Type : int32_t { idle = 0, walk = 1, wander = 2 };

// The kind's name as it begins the animal's sound names: "zwaan", "beer", "zwijn".
const char* animalTypeName(animal_Type kind);

class AIController_animal : public tp::Component {
  public:
    static constexpr float kBearSpeed = 10.5f;
    static constexpr float kBearStrikeSpeed = 9.0f;
    static constexpr float kSpeed = 9.2f;           // goose and swine
    static constexpr float kKnockedOutSpeed = 5.0f; // any kind, while the player lies
    static constexpr float kDownSeconds = 10.0f;
    static constexpr float kRunBackSeconds = 2.0f;
    static constexpr float kHomeDistance = 15.0f;

    tp::Transform* Player = nullptr;
    float MoveSpeed = 6.0f;
    float WanderSpeed = 3.0f;
    float distance = 0.0f;
    float max_distance = 40.0f;
    float strike_distance = 4.0f;
    tp::NavMeshAgent* ai = nullptr;
    bool pauseMovement = true;
    bool striking = false;
    tp::BezierPath* pathCreator = nullptr;
    bool path_anim = false;
    tp::NavMeshAgent* ai_agent = nullptr;
    tp::Animator* anim = nullptr;
    bool attack = false;
    std::vector<tp::Rigidbody*> ragdolls;
    animal_Type animal = animal_Type::zwaan;
    animation_Type anim_type = animation_Type::idle;
    tp::AudioSource* audio = nullptr;
    glm::vec3 startPos{0.0f};
    int end = 0; // end-of-path rule: loop 0, reverse 1, stop 2
    float speed = 2.0f;
    float dstTravelled = 0.0f;
    tp::Transform* exit_target = nullptr;
    tp::Transform* move_target = nullptr;
    tp::SceneObject* fov = nullptr;
    bool alive = true;
    tp::SceneObject* head_collider = nullptr;
    tp::RoutineHandle resetCoroutine;
    bool running_back = false;
    WanderingAI* wander_ai = nullptr;
    bool isMoving = false;
    bool goal_scored = false;

    void attackPlayer();
    void stopAnimation();
    void startMoving();
    void scorePlayer();
    void disableAttack();
    void resetAnimalAI();
    // Called by the waves right after they switch the animal on: back to its place and calm.
    void resetAI();
    void knockOut();
    void enableWalkingPath();
    void enableRagDolls();
    void disableRagDolls();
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
