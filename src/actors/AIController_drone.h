#pragma once
// The police drone: flies over the navigation mesh (its agent stands on the mesh and holds the
// drone up by its base offset) to a point `radius` from the player on its own side, faces him
// and fires the balls of its pool at him, one per `delayBetweenShots`, while within
// kFireDistance and while he is up and unprotected. After its last ball it flies to its exit
// point, and once farther than kSwitchOffDistance from the player it asks the session to switch
// it off (`ggc.disableDrone`). It cannot be knocked down.
//
// Lifetime: a component of the drone object, which the session switches on for each visit and
// off again. Becoming active puts it back in its ready state; becoming inactive (it left, the
// run was reset, the player went home) clears its balls, so none is left lying in the park.
// Everything runs in the physics step. Main thread only.
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/particles/ParticleSystem.h"

#include <glm/vec3.hpp>
#include <vector>

namespace tp {
class Animator;
class AudioSource;
class NavMeshAgent;
class ParticleSystem;
class SceneObject;
class Transform;
} // namespace tp

class AIController_drone : public tp::Component {
    TP_COMPONENT(AIController_drone, tp::Component)
    static constexpr float kFireDistance = 12.5f;
    static constexpr float kSwitchOffDistance = 55.0f;
    static constexpr float kTurnRate = 2.0f; // slerp factor per second of physics step

    TP_READONLY(tp::Transform*, Player, nullptr);
    // [0]: the point it attacks around (the player); [1]: the exit point it leaves to.
    TP_READONLY(std::vector<tp::Transform*>, targets);
    TP_FIELD(float, distance, 0.0f);
    TP_READONLY(tp::NavMeshAgent*, ai, nullptr);
    TP_READONLY(tp::Animator*, anim, nullptr); // state "shoot"
    TP_FIELD(int, bullets_fired, 0);
    TP_FIELD(int, max_bullets, 3);
    TP_READONLY(tp::AudioSource*, audio, nullptr); // the engine, while it is out
    TP_FIELD(float, lastShot, 0.0f);
    TP_FIELD(float, delayBetweenShots, 1.0f);
    TP_FIELD(bool, attack, true);
    TP_FIELD(float, radius, 5.0f);
    TP_FIELD(int, bid, 0);
    TP_READONLY(std::vector<tp::SceneObject*>, Balls);
    TP_READONLY(tp::Transform*, ball_spawnpoint, nullptr);
    TP_FIELD(float, shootPower, 25.0f);
    TP_READONLY(tp::ParticleSystem*, muzzle, nullptr);
    TP_FIELD(bool, firstShot, true);
    // Where it may leave to: when its last ball is fired, the one farthest from the player
    // becomes targets[1], so it flies away from him whichever side it came from. Empty: the
    // exit point set in targets[1] is kept.
    TP_READONLY(std::vector<tp::Transform*>, exits);

    // The number of balls a visit allows from the wanted level (3 below level 4, up to 6);
    // it fires one more than this.
    static int maxBulletsFor(int wantedLevel);

    // Places it on the mesh at pos (within a few metres) and starts the attack.
    void resetAI(tp::Transform* pos);
    void resetAI(glm::vec3 pos);
    void shootBall();
    TP_OP(shootBall);
    void RotateTowards(tp::Transform* target);

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void fixedUpdate() override;
    void expose(tp::FieldTable& t) override;

  private:
    void makeReady();
    void clearBalls();
    void chooseExit();
    bool playerDown() const;
    glm::vec3 hoverPoint(const tp::Transform& around) const;
};
