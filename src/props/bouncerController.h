#pragma once
// A ball in the park: a football or basketball (tag "Bouncer"), or a boulder (tag "boulder")
// that wears down with every hit. It rests frozen where it lay until the player kicks it
// (startMoving); for 3 s after a kick it knocks people and animals down and smashes
// destructibles, and 25 s after the last kick it pops back to where it lay. A goal, a basket or
// a stunt trigger scores once per kick; a goal hides the ball and returns it after 5 s.
//
// The ball keeps the scale it rests at (a boulder's worn scale) and puts it back before every
// pop-in, so a ball hidden at scale 0 never pops in to nothing. Whenever its object becomes
// active again and at each run start it is put back at rest (readyForRun). Main thread only.
#include "platform/core/Component.h"
#include "platform/physics/Rigidbody.h"

#include <glm/vec3.hpp>

namespace tp {
class Rigidbody;
}

enum class ball_Type : int32_t { ball = 0, boulder = 1, boulder_small = 2 };

class bouncerController : public tp::Component {
    TP_COMPONENT(bouncerController, tp::Component)
    static constexpr float kMovingSeconds = 3.0f;
    static constexpr float kReturnSeconds = 25.0f; // after the last kick
    static constexpr float kGoalReturnSeconds = 5.0f;
    static constexpr float kVanishScale = 0.2f;

    TP_READONLY(tp::Rigidbody*, rb, nullptr); // taken on first frame
    TP_FIELD(bool, isMoving, false);
    TP_FIELD(ball_Type, ball, ball_Type::ball);
    TP_FIELD(glm::vec3, start_position, glm::vec3(0.0f)); // taken on first frame
    TP_READONLY(tp::RoutineHandle, moving_coroutine);
    TP_FIELD(float, fallMultiplier, 2.5f);
    TP_FIELD(bool, scored, false);

    void startMoving();
    TP_OP(startMoving);
    void hitBoulder();
    TP_OP(hitBoulder);
    void resetBall();
    TP_OP(resetBall);
    tp::Routine scoreGoal();
    tp::Routine resetMoving();
    // Back at rest where it lay, unworn, not moving, at its rest scale, with no routine running:
    // the state of a new run. A worn-away boulder comes back too.
    void readyForRun();
    TP_OP(readyForRun);
    // The scale the ball pops in to: its scale on first frame, then its worn scale.
    glm::vec3 restScale() const { return rest_scale_; }

    void start() override;
    void onEnable() override;
    void fixedUpdate() override;
    void onCollisionEnter(const tp::Collision& c) override;
    void onTriggerEnter(tp::Collider& other) override;

  private:
    void freezeAtStart();
    void holdStill();
    void hitBody(const tp::Collision& c);
    void celebrate(glm::vec3 bannerAt, int points, const char* title, const char* mission);
    bool started_ = false;
    bool hidden_ = false; // by a goal, until its return
    glm::vec3 rest_scale_{1.0f};
    glm::vec3 first_scale_{1.0f};
};
