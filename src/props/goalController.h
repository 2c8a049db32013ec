#pragma once
// The scoring volume of a football goal or a basketball basket, for bodies: a knocked-down
// person's, policeman's or animal's main bone flying into it scores 500 (a football goal 1000
// with the football-head hat ability). Balls score on their own side (bouncerController).
// Each body counts once per knock-down in either kind of goal (its owner's `goal_scored`): a
// basket that wakes from its 2 s rest with a body still lying in the net does not count that
// body again. Whenever its object becomes active again the volume is on. Main thread only.
#include "platform/core/Component.h"
#include "platform/physics/Collider.h"

#include <glm/vec3.hpp>
#include <string>

namespace tp {
class Collider;
}

class goalController : public tp::Component {
    TP_COMPONENT(goalController, tp::Component)
    static constexpr float kBasketRestSeconds = 2.0f;

    TP_READONLY(tp::Collider*, col, nullptr); // the goal's trigger; its own collider when not set
    TP_FIELD(std::string, type, "basket"); // any other value: a football goal

    void scoreGoal(glm::vec3 pos);
    tp::Routine resetCollider();
    bool isBasket() const { return type == "basket"; }
    // The volume on, with no rest running.
    void readyForRun();

    void start() override;
    void onEnable() override;
    void onTriggerEnter(tp::Collider& other) override;
    void expose(tp::FieldTable& t) override;

  private:
    void scoreBasket(glm::vec3 pos);
    tp::RoutineHandle rest_;
};
