#pragma once
// An animal's view: a trigger volume in front of it. From wanted level 2 on, the player's body
// inside the volume and inside the animal's view cone (kViewAngle about its forward direction)
// starts the animal's attack. Active only while the animal is calm. Main thread only.
#include "platform/core/Component.h"

class aiSpotter : public tp::Component {
    TP_COMPONENT(aiSpotter, tp::Component)
    static constexpr float kViewAngle = 140.0f;

    TP_FIELD(tp::SceneObject*, parent, nullptr); // the animal's object

    void onTriggerEnter(tp::Collider& other) override;
    // A player who is already in view when the wanted level reaches 2 is spotted too.
    void onTriggerStay(tp::Collider& other) override;

  private:
    void look(tp::Collider& other);
};
