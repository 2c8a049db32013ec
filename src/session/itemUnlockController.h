#pragma once
// A hat waiting to be caught (tagged "unlock_item"): the player's trigger rule calls pickupItem,
// which unlocks hat unlock_id through the wardrobe. The capsule it sits in decides when it shows.
#include "platform/core/Component.h"

#include <glm/vec3.hpp>

namespace tp {
class Collider;
class ParticleSystem;
} // namespace tp

class itemUnlockController : public tp::Component {
  public:
    int unlock_id = 0;
    tp::Collider* col = nullptr;
    glm::vec3 startPos{0.0f};
    tp::ParticleSystem* pc = nullptr;

    void pickupItem();
    tp::Routine hideItem();

    void awake() override;
    void start() override;
    void onEnable() override;
    void expose(tp::FieldTable& t) override;
};
