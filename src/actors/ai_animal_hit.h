#pragma once
// The hit box on an attacking animal's head, active only while it attacks. Touching the
// player's body turns any animal back; a bear's head also knocks down the people, police and
// animals it meets (250 points for each one upright), smashes destructible objects and hurts
// police. The box is a trigger, so the player's own contact rules never see it: what an
// attacking bear does to the character is decided by its bones alone, and a charge is
// bear-proof there. Main thread only.
#include "actors/AIController_animal.h"
#include "platform/core/Component.h"

#include <glm/vec3.hpp>


class ai_animal_hit : public tp::Component {
    TP_COMPONENT(ai_animal_hit, tp::Component)
    static constexpr int kKnockDownPoints = 250;

    TP_FIELD(AIController_animal*, parent, nullptr);

    void onTriggerEnter(tp::Collider& other) override;

  private:
    void knockDown(tp::Collider& other, glm::vec3 at);
};
