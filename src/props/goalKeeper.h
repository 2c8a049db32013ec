#pragma once
// A goal's keeper (named "keeper", so balls neither smash nor blast it): sways from post to
// post across the mouth of its goal, a kinematic body the balls bounce off. Starts from the
// middle whenever its object becomes active. Main thread only.
#include "platform/core/Component.h"

#include <glm/vec3.hpp>

namespace tp {
class Rigidbody;
}

class goalKeeper : public tp::Component {
    TP_COMPONENT(goalKeeper, tp::Component)
    TP_FIELD(float, reach, 1.4f);  // metres either side of the middle
    TP_FIELD(float, period, 3.2f); // seconds for one sway there and back

    void start() override;
    void onEnable() override;
    void fixedUpdate() override;

  private:
    tp::Rigidbody* rb_ = nullptr;
    glm::vec3 middle_{0.0f}; // local position in the goal
    float elapsed_ = 0.0f;
    bool started_ = false;
};
