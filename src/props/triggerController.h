#pragma once
// A capsule (its trigger tagged "trigger"). Hitting it plays "hit", hides the closed capsule,
// frees the hat inside when the player does not own it yet, and on the first hit of a run
// scores 125 with confetti and the "capsule" title (and the capsule help once); every hit turns
// the character, towards rotation_target when set, else half round.
//
// A capsule opens once per run: it is closed again (capsule shown, hat put back, not open)
// whenever it becomes active again and at each run start. The hat is the wardrobe's hat
// `unlock_id`; the wardrobe says whether it is owned (cc.hat_btns[id].unlocked) and records a
// catch (cc.unlockHat, called by the pickup). Until the wardrobe is in the scene the capsule
// reads and writes the owned key itself, "hats_item_" + hat_name + "_unlocked".
#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "props/RunStarts.h"

#include <string>

namespace tp {
class Animator;
class Transform;
} // namespace tp

class triggerController : public tp::Component {
    TP_COMPONENT(triggerController, tp::Component)
    TP_FIELD(tp::Animator*, trigger, nullptr);        // state "hit"
    TP_FIELD(tp::SceneObject*, Capsule, nullptr);     // the closed capsule
    TP_FIELD(tp::SceneObject*, Powerup, nullptr);     // the hat to catch (an itemUnlockController), or none
    TP_FIELD(tp::Transform*, rotation_target, nullptr);
    TP_FIELD(bool, capsule_open, false);
    TP_FIELD(std::string, hat_name); // the hat's wardrobe name, for the owned key while there is no wardrobe

    void hitTrigger();
    TP_OP(hitTrigger);
    // Closed, not open, the hat (when not owned) back inside, caught by nobody.
    void resetCapsule();
    TP_OP(resetCapsule);

    void start() override;
    void onEnable() override;
    void update() override;

private:
    bool hatOwned() const;
    void watchHat();
    RunStarts runs_;
    bool started_ = false;
    bool closeOnNextFrame_ = false;
    bool hatOffered_ = false;
};
