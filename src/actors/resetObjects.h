#pragma once
// A trigger volume tagged "resetObject" around a destructible object: the player's
// trigger-leave rule calls rearm() (its parent's resetObject()) when the player leaves it. The
// parent's countdown ends there: the object stays intact and shown.
#include "actors/enemyHumanController.h"
#include "platform/core/Component.h"

class enemyHumanController;

class resetObjects : public tp::Component {
    TP_COMPONENT(resetObjects, tp::Component)
    TP_FIELD(enemyHumanController*, parent, nullptr);
    TP_FIELD(tp::SceneObject*, parent_ragdoll, nullptr); // a pedestrian standing here; not used

    void rearm();
    TP_OP(rearm);
};
