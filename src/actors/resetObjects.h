#pragma once
// A trigger volume tagged "resetObject" around a destructible object: the player's
// trigger-leave rule calls rearm() (its parent's resetObject()) when the player leaves it. A
// countdown already running on the parent goes on and still hides and resets it later.
#include "platform/core/Component.h"

class enemyHumanController;

class resetObjects : public tp::Component {
  public:
    enemyHumanController* parent = nullptr;
    tp::SceneObject* parent_ragdoll = nullptr; // a pedestrian standing here; not used

    void rearm();
    void expose(tp::FieldTable& t) override;
};
