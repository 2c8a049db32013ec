#pragma once
// A stunt trigger (tagged "stunt"). The player's trigger rule, while charging, calls
// hitScore() and scores `score` at the trigger with the title "score"; a ball through it reads
// `score` too. The trigger is off for 1 s after it fires. Back to ready whenever it becomes
// active again and at each run start.
#include "platform/core/Component.h"
#include "platform/physics/Collider.h"
#include "props/PropRearm.h"
#include "props/RunStarts.h"

namespace tp {
class Collider;
}

class stuntScore : public tp::Component {
    TP_COMPONENT(stuntScore, tp::Component)
    TP_FIELD(int, score, 125);
    TP_FIELD(tp::Collider*, col, nullptr); // the trigger; found on the object when unset

    void hitScore();
    TP_OP(hitScore);
    void resetStunt();
    TP_OP(resetStunt);

    void awake() override;
    void onEnable() override;
    void update() override;
    void expose(tp::FieldTable& t) override;

private:
    PropRearm rearm_;
    RunStarts runs_;
};
