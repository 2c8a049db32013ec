#pragma once
// A spike mat: hidden at each run start (the enemy reset calls resetObject()), shown when the
// player's trail ("playerTrail") passes it at a wanted level of at least `wanted_level`. What
// it does to the player is the player's contact rules' business.
#include "platform/core/Component.h"

class enemyStatic : public tp::Component {
    TP_COMPONENT(enemyStatic, tp::Component)
    TP_FIELD(tp::SceneObject*, obj, nullptr);
    TP_FIELD(int, wanted_level, 1);

    void showEnemy();
    TP_OP(showEnemy);
    void resetObject();
    TP_OP(resetObject);

    void start() override;
    void onTriggerEnter(tp::Collider& other) override;
};
