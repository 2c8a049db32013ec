#pragma once
// Marks a policeman's baton collider (tag "Stok") and names its owner.
#include "actors/AIController.h"
#include "platform/core/Component.h"

class AIController;

class ai_weapon : public tp::Component {
    TP_COMPONENT(ai_weapon, tp::Component)
    TP_FIELD(AIController*, parent, nullptr);
};
