#pragma once
// A ring to charge through (tagged "ring"). The player's trigger rule scores it, counts the
// stunt and starts the stunt charge, then calls hit(): the ring's trigger is off for 1 s, so a
// pass sets it off once. The wait runs on the character's component. Back to ready (trigger
// on, no wait left) whenever the ring becomes active again and at each run start.
#include "platform/core/Component.h"
#include "platform/physics/Collider.h"
#include "props/PropRearm.h"
#include "props/RunStarts.h"

namespace tp {
class Collider;
}

class ringController : public tp::Component {
    TP_COMPONENT(ringController, tp::Component)
    TP_FIELD(tp::Collider*, col, nullptr); // the ring's trigger; found on the object when unset

    // Trigger off, mission "stunt", the re-arm started on the character (on the ring without one).
    void hit();
    TP_OP(hit);
    void resetRing();
    TP_OP(resetRing);

    void awake() override;
    void onEnable() override;
    void update() override;
    void expose(tp::FieldTable& t) override;

private:
    PropRearm rearm_;
    RunStarts runs_;
};
