#pragma once
// A jump pad (tagged "JumpPad"). The player's trigger rule calls jump() and then throws the
// character up (jumpBig). The pad plays "jump" and its trigger is off for 1 s; the wait runs
// on the character's component. The seesaw asks when a pad last threw the character, so that
// only a jump that lands on it launches (lastJumpTime). Back to ready whenever the pad becomes
// active again and at each run start.
#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/physics/Collider.h"
#include "props/PropRearm.h"
#include "props/RunStarts.h"

namespace tp {
class Animator;
class Collider;
} // namespace tp

class jumpPadController : public tp::Component {
    TP_COMPONENT(jumpPadController, tp::Component)
    TP_FIELD(tp::Animator*, anim, nullptr); // state "jump"
    TP_FIELD(tp::Collider*, col, nullptr);  // the pad's trigger; found on the object when unset

    void jump();
    TP_OP(jump);
    void resetPad();
    TP_OP(resetPad);

    // Game-clock time of the last jump any pad gave; negative before the first.
    static double lastJumpTime() { return lastJump_; }
    static void forgetJumps() { lastJump_ = -1.0e9; }

    void awake() override;
    void onEnable() override;
    void update() override;
    void expose(tp::FieldTable& t) override;

private:
    PropRearm rearm_;
    RunStarts runs_;
    static inline double lastJump_ = -1.0e9;
};
