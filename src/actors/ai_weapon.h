#pragma once
// Marks a policeman's baton collider (tag "Stok") and names its owner.
#include "platform/core/Component.h"

class AIController;

class ai_weapon : public tp::Component {
  public:
    AIController* parent = nullptr;
};
