#pragma once
// Keeps its object (the game camera rig) `distance` behind and `height` above the target,
// turning and rising towards the target's yaw and height with damping, and looking at it.
// Runs after every frame's updates in unscaled time, so the follow keeps its pace in slow
// motion. Does nothing while target is not set. Main thread only.
#include "platform/core/Component.h"

class LookatAndFollowTarget : public tp::Component {
    TP_COMPONENT(LookatAndFollowTarget, tp::Component)
    TP_FIELD(tp::Transform*, target, nullptr);
    TP_FIELD(float, distance, 10.0f);
    TP_FIELD(float, height, 5.0f);
    TP_FIELD(float, heightDamping, 2.0f);
    TP_FIELD(float, rotationDamping, 3.0f);

    void lateUpdate() override;
};
