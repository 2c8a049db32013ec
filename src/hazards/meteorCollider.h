#pragma once
// A meteor zone: the player's body ("Playerbody") entering its trigger volume while the zone
// lies within 90 degrees of the player's forward direction brings a meteor down on it: the
// warning marker pops up, the ball (tagged "meteor": the player's contact rules make it deadly)
// falls in the zone's "spawn" animation, strikes with a crater, a burst and a big shake, and
// the zone rests 15 s of scaled time. Ready again whenever its object becomes active (the
// meteor wave switches zones on at each run's level 5; a run reset or a quit home switches
// them off mid-rest). Main thread only.
#include "platform/core/Component.h"
#include "platform/particles/ParticleSystem.h"

namespace tp {
class Animator;
class ParticleSystem;
} // namespace tp

class meteorCollider : public tp::Component {
    TP_COMPONENT(meteorCollider, tp::Component)
    TP_READONLY(tp::SceneObject*, krater, nullptr);
    TP_READONLY(tp::SceneObject*, bal, nullptr);
    TP_READONLY(tp::SceneObject*, Warning, nullptr);
    TP_READONLY(tp::ParticleSystem*, impact, nullptr);
    TP_FIELD(bool, cooldown, false);
    tp::Animator* anim = nullptr; // the zone's own ("spawn": the fall)

    static constexpr float kRestSeconds = 15.0f;
    static constexpr float kFrontAngle = 180.0f;

    void spawnMeteor();
    TP_OP(spawnMeteor);
    void showKrater();
    TP_OP(showKrater);
    void hideMeteor();
    TP_OP(hideMeteor);
    tp::Routine resetCooldown();
    TP_OP(resetCooldown);

    void onEnable() override;
    void start() override;
    void onTriggerEnter(tp::Collider& other) override;

  private:
    void hideAll();
};
