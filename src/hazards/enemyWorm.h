#pragma once
// A giant worm under one worm hole. The player entering its trigger volume (tag "worm") calls
// enableWorm: one entry in two wakes it, its warning marker pops up, and at the marker's end
// the worm bursts out ("standard": straight up and down through crater 0; "high": an arc out of
// crater 1 and back in through crater 2), then rests 10 s of scaled time before it can strike
// again. The worm's body is tagged in the scene; the player's contact rules decide its effect.
// A worm is ready again whenever its object becomes active (waves switch worms on at each
// run's level 3 and 4, and a run reset or a quit home switches them off mid-rest).
// Main thread only.
#include "platform/animation/Animator.h"
#include "platform/core/Component.h"

#include <array>

namespace tp {
class Animator;
class Collider;
} // namespace tp

enum class anim_Type { standard = 0, high = 1 };

class enemyWorm : public tp::Component {
    TP_COMPONENT(enemyWorm, tp::Component)
    TP_READONLY(tp::Animator*, anim, nullptr);
    // 0 the straight crater, 1 the arc's exit crater, 2 the arc's entry crater.
    using KratersType = std::array<tp::SceneObject*, 3>;
    TP_READONLY(KratersType, kraters, {});
    TP_READONLY(tp::SceneObject*, worm, nullptr);
    TP_FIELD(anim_Type, type, anim_Type::standard);
    TP_FIELD(bool, alive, false);
    TP_READONLY(tp::SceneObject*, warning, nullptr); // carries a warningAnimation
    TP_FIELD(bool, cooldown, false);
    tp::Collider* trigger = nullptr; // the volume tagged "worm"

    static constexpr float kRestSeconds = 10.0f;

    void enableWorm();
    TP_OP(enableWorm);
    void spawnWorm();
    TP_OP(spawnWorm);
    void showKraterRecht();
    TP_OP(showKraterRecht);
    void hideKraterRecht();
    TP_OP(hideKraterRecht);
    void showKrater1_boog();
    TP_OP(showKrater1_boog);
    void hideKrater1_boog();
    TP_OP(hideKrater1_boog);
    void showKrater2_boog();
    TP_OP(showKrater2_boog);
    void hideKrater2_boog();
    TP_OP(hideKrater2_boog);
    void resetWorm();
    TP_OP(resetWorm);
    void hideKraters();
    TP_OP(hideKraters);
    tp::Routine setCooldown();
    TP_OP(setCooldown);

    void onEnable() override;
    void start() override;

  private:
    void showKrater(int index, bool on);
    glm::vec3 kraterPosition(int index) const;
    glm::vec3 wormPosition() const;
};
