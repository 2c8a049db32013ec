#pragma once
// The seesaw (its trigger tagged "wip" sits on the free end). Landing there from a jump pad
// launches the child seated on the other end (a pedestrian of the "zitten_wip" kind whose
// connections[0] is this object) or the ball it carries, plays "shoot", and switches the
// trigger off for 1 s.
//
// The player's rule calls launchBall() once the character has ever used a jump pad, and that
// flag is never cleared. So the seesaw itself asks for a jump that lands on it: a pad must have
// thrown the character less than `landing_window` seconds ago, otherwise walking over the free
// end does nothing. Back to ready (trigger on, no re-arm left) whenever the seesaw becomes
// active again and at each run start; the child seats itself again (kid_active) on its own
// reset, and at a run start the seesaw seats a child that is still down.
#include "actors/ragDollController.h"
#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/physics/Collider.h"
#include "props/PropRearm.h"
#include "props/RunStarts.h"

#include <cstdint>

namespace tp {
class Animator;
class Collider;
} // namespace tp
class ragDollController;

class wipController : public tp::Component {
    TP_COMPONENT(wipController, tp::Component)
    TP_FIELD(tp::Animator*, anim, nullptr);     // state "shoot"
    TP_FIELD(tp::Collider*, col, nullptr);      // the trigger on the free end; taken on the first frame
    TP_FIELD(ragDollController*, kid, nullptr); // the seated child
    TP_FIELD(bool, kid_active, false);          // the child is seated and ready to fly
    TP_FIELD(bool, bal, false);                 // the seesaw carries a ball instead of a child
    TP_FIELD(tp::Component*, bal_obj, nullptr); // that ball's bouncer (isMoving, startMoving, its body)
    TP_FIELD(int32_t, power, 1000);             // upward launch strength
    TP_FIELD(int32_t, power_vertical, 1000);    // forward launch strength
    TP_FIELD(float, landing_window, 1.5f);      // seconds after a pad jump that still count as landing

    void launchBall();
    TP_OP(launchBall);
    void resetSeesaw();
    TP_OP(resetSeesaw);

    void start() override;
    void onEnable() override;
    void update() override;
    void expose(tp::FieldTable& t) override;

private:
    bool landedFromJump() const;
    void launchKid();
    void launchBallObject();
    PropRearm rearm_;
    RunStarts runs_;
    bool started_ = false;
};
