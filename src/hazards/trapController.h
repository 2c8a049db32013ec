#pragma once
// A bear trap: the player's body ("Playerbody") stepping into its trigger volume while it is
// armed snaps it shut and knocks the player over, unless the player is invulnerable, smashing,
// in a whirlwind or has the mega head; it re-arms after 3 s of scaled time. Armed again
// whenever its object becomes active (the trap wave switches traps on at each run's level 4; a
// run reset or a quit home switches them off mid-wait). Main thread only.
#include "platform/core/Component.h"

namespace tp {
class Animator;
}

class trapController : public tp::Component {
    TP_COMPONENT(trapController, tp::Component)
    TP_FIELD(bool, trap_active, true);
    tp::Animator* anim = nullptr; // "trap": snapping shut; "default": open

    static constexpr float kRearmSeconds = 3.0f;

    tp::Routine resetTrap();
    TP_OP(resetTrap);

    void onEnable() override;
    void onTriggerEnter(tp::Collider& other) override;

  private:
    bool playerProtected() const;
};
