#pragma once
// One pin of a bowling lane (tag "pin"). It stands frozen until the player's body, a kicked
// ball ("Bouncer"), a flying body ("enemyRagdoll") or a fallen pin hits it; then it topples and
// tells its lane. A standing pin is never knocked over by another standing pin: pins set up in
// contact, or popping in against each other, stay up. A pin that is already down only gets a
// kick. Main thread only.
#include "platform/core/Component.h"
#include "platform/physics/Rigidbody.h"

#include <glm/vec3.hpp>

namespace tp {
class Rigidbody;
}
class bowlingballController;

class bowlingPin : public tp::Component {
    TP_COMPONENT(bowlingPin, tp::Component)
    TP_FIELD(int32_t, pin_id, 0);       // index in the lane's pins, set at every lane reset
    TP_FIELD(glm::vec3, startpos, glm::vec3(0.0f)); // taken on creation
    TP_FIELD(bool, knockeddown, false);
    TP_READONLY(tp::Rigidbody*, rb, nullptr); // taken on creation
    bowlingballController* parent = nullptr;

    void resetPin();
    TP_OP(resetPin);
    void knockDownPin();
    TP_OP(knockDownPin);
    // The scale the lane's pop-in grows the pin back to (its scale on creation).
    glm::vec3 restScale() const { return rest_scale_; }

    void awake() override;
    void onCollisionEnter(const tp::Collision& c) override;
    void expose(tp::FieldTable& t) override;

  private:
    glm::vec3 rest_scale_{1.0f};
};
