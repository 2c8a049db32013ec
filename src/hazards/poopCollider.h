#pragma once
// A bird's dropping (object name "vogelpoep"): falls at 2.5 times gravity, facing the way it
// falls; on the ground ("Ground") it splashes once and stays there as a harmless splat (its
// tag cleared, its body at rest, its collider a trigger); on anything else but another
// dropping it vanishes with a smoke puff. While it falls, the tag the scene gave it decides
// what it does to the player (the player's contact rules). Main thread only.
#include "platform/core/Component.h"
#include "platform/physics/Rigidbody.h"

#include <string>

namespace tp {
class Rigidbody;
class Animator;
class Collider;
} // namespace tp

class poopCollider : public tp::Component {
    TP_COMPONENT(poopCollider, tp::Component)
    TP_FIELD(bool, splashed, false);
    TP_READONLY(tp::Rigidbody*, rb, nullptr);
    TP_FIELD(float, fallMultiplier, 2.5f);
    // The physics layer of all droppings, which does not collide with itself.
    static constexpr int kLayer = 9;
    tp::Animator* anim = nullptr;      // "default", "splash"
    tp::Collider* collider = nullptr;  // its own
    std::string fallingTag;            // the tag while it falls, restored by resetPoo

    void resetPoo();
    TP_OP(resetPoo);
    void hidePoo();
    TP_OP(hidePoo);

    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void onCollisionEnter(const tp::Collision& c) override;

  private:
    void splash();
};
