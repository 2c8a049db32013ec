#pragma once
// The hit box on an attacking animal's head, active only while it attacks. Touching the
// player's body turns any animal back; a bear's head also knocks down the people, police and
// animals it meets (250 points for each one upright), smashes destructible objects and hurts
// police. The box is a trigger, so the player's own contact rules never see it: what an
// attacking bear does to the character is decided by its bones alone, and a charge is
// bear-proof there. Main thread only.
#include "platform/core/Component.h"

#include <glm/vec3.hpp>

class AIController_animal;

class ai_animal_hit : public tp::Component {
  public:
    static constexpr int kKnockDownPoints = 250;

    AIController_animal* parent = nullptr;

    void onTriggerEnter(tp::Collider& other) override;
    void expose(tp::FieldTable& t) override;

  private:
    void knockDown(tp::Collider& other, glm::vec3 at);
};
