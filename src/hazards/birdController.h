#pragma once
// A bird of the pool ggc.vogels. The spawner logic places it at a bird start point and calls
// resetBird; its fly-over ("spawn") carries it across the park, dropping its three droppings at
// the events firePoep1..3, and hideObject at the end frees the sky for the next bird.
// The droppings are objects of their own beside the bird, not under it: a splat on the ground
// stays when the bird is gone. The bird itself has no collider, so its droppings never touch it.
// Main thread only.
#include "platform/animation/Animator.h"
#include "platform/core/Component.h"

#include <array>

namespace tp {
class Animator;
}

class birdController : public tp::Component {
    TP_COMPONENT(birdController, tp::Component)
    using PoepType = std::array<tp::SceneObject*, 3>;
    TP_READONLY(PoepType, poep, {}); // each with a poopCollider and a rigid body
    TP_READONLY(tp::Animator*, anim, nullptr);
    TP_READONLY(tp::Transform*, poepspawn, nullptr);

    void resetBird();
    TP_OP(resetBird);
    void firePoep(int i);
    TP_OP(firePoep);
    void firePoep1() { firePoep(0); }
    TP_OP(firePoep1);
    void firePoep2() { firePoep(1); }
    TP_OP(firePoep2);
    void firePoep3() { firePoep(2); }
    TP_OP(firePoep3);
    void hideObject();
    TP_OP(hideObject);

    void start() override;
    void onDisable() override;

  private:
    bool flying_ = false; // resetBird ran for this activation
};
