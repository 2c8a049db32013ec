#pragma once
// One pedestrian: what it does while upright (walks on the navigation mesh or along a path,
// stands, sits, ...), its knock-down into a physics ragdoll with a scream, and its return to
// the start pose 20 s later with the pop-in. The bones are rigid bodies under the object,
// kinematic and frozen while the body animates. A knock-down also knocks down what is tied to
// the pedestrian (checkConnections). `yoga` stands in a tree pose ("yoga") and gets up again
// like the other standing kinds. The seesaw in connections[0] of a `wip` child is reached by
// its field "kid_active".
#include "actors/WanderingAI.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <vector>

namespace tp {
class Animator;
class AudioSource;
class BezierPath;
class Material;
class MeshRenderer;
class NavMeshAgent;
class Rigidbody;
class Texture;
} // namespace tp


enum class movement_Type : int32_t {
    lopen = 0,
    joggen = 1,
    zitten = 2,
    liggen = 3,
    staan = 4,
    dansen = 5,
    yoga = 6,
    dronken = 7,
    leunen = 8,
    dronken_idle = 9,
    boos = 10,
    rennen = 11,
    praten = 12,
    zitten_wip = 13,
};

enum class character_Type : int32_t { jongen = 0, meisje = 1, man = 2, vrouw = 3, opa = 4, oma = 5 };

// The kind's name as the sound service's screams know it ("jongen", ..., "oma").
const char* characterTypeName(character_Type kind);

class ragDollController : public tp::Component {
    TP_COMPONENT(ragDollController, tp::Component)
    static constexpr float kResetSeconds = 20.0f;

    TP_FIELD(tp::Animator*, anim, nullptr);
    TP_FIELD(WanderingAI*, ai, nullptr);
    TP_FIELD(tp::NavMeshAgent*, ai_agent, nullptr);
    TP_FIELD(glm::vec3, startPos, glm::vec3(0.0f));
    TP_FIELD(bool, alive, true);
    TP_FIELD(tp::RoutineHandle, resetCoroutine);
    TP_FIELD(movement_Type, movement, movement_Type::staan);
    TP_FIELD(character_Type, character, character_Type::man);
    TP_FIELD(std::vector<tp::Rigidbody*>, ragdolls);
    tp::BezierPath* pathCreator = nullptr;
    TP_FIELD(bool, path_anim, false);
    TP_FIELD(tp::MeshRenderer*, shirt_mesh, nullptr);
    TP_FIELD(std::shared_ptr<tp::Material>, shirt);
    glm::vec4 col{1.0f};
    TP_FIELD(tp::MeshRenderer*, hair_mesh, nullptr);
    TP_FIELD(std::shared_ptr<tp::Material>, hair);
    glm::vec4 col_hair{1.0f};
    TP_FIELD(std::shared_ptr<tp::Material>, huidskleur);
    std::vector<std::shared_ptr<tp::Texture>> huidskleuren;
    TP_FIELD(int, shirt_id, 0);
    TP_FIELD(int, huid_id, 1);
    TP_FIELD(bool, wip, false);
    TP_FIELD(glm::vec3, start_pos_default, glm::vec3(0.0f));
    TP_FIELD(tp::AudioSource*, audio, nullptr);
    TP_FIELD(int, end, 0); // end-of-path rule: loop 0, reverse 1, stop 2
    TP_FIELD(float, speed, 2.0f);
    TP_FIELD(float, dstTravelled, 0.0f);
    TP_FIELD(std::vector<tp::SceneObject*>, connections);
    TP_FIELD(bool, isMoving, false);
    TP_FIELD(bool, goal_scored, false);

    void stopAnimation(const std::string& type);
    TP_OP(stopAnimation);
    void startMoving();
    TP_OP(startMoving);
    void scorePlayer();
    TP_OP(scorePlayer);
    void checkConnections();
    TP_OP(checkConnections);
    void resetAnimation();
    TP_OP(resetAnimation);
    void enableWalking(const std::string& state);
    TP_OP(enableWalking);
    void enableWalkingPath(const std::string& state);
    TP_OP(enableWalkingPath);
    void enableStand(const std::string& state);
    TP_OP(enableStand);
    void enableSitting(const std::string& state);
    TP_OP(enableSitting);
    void enableRagDolls();
    TP_OP(enableRagDolls);
    void disableRagDolls();
    TP_OP(disableRagDolls);
    tp::Routine resetRagDoll();
    tp::Routine resetMoving();
    TP_OP(resetMoving);

    // The body mesh's materials by slot (shirt_id and huid_id index it): with one material
    // per renderer, the shirt and the skin are separate shared materials of the body.
    std::vector<std::shared_ptr<tp::Material>> body_materials;

    void awake() override;
    void onEnable() override;
    void start() override;
    void update() override;
    void expose(tp::FieldTable& t) override;

  private:
    void playState(const std::string& state);
    void setSeesawKid(bool on);
    bool started_ = false;
    bool down_ = false;
};
