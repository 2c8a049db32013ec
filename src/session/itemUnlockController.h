#pragma once
// A hat waiting to be caught (tagged "unlock_item"): the player's trigger rule calls pickupItem,
// which unlocks hat unlock_id through the wardrobe. The capsule it sits in decides when it shows.
#include "platform/core/Component.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/Collider.h"

#include <glm/vec3.hpp>

namespace tp {
class Collider;
class ParticleSystem;
} // namespace tp

class itemUnlockController : public tp::Component {
    TP_COMPONENT(itemUnlockController, tp::Component)
    TP_FIELD(int, unlock_id, 0);
    TP_FIELD(tp::Collider*, col, nullptr);
    TP_FIELD(glm::vec3, startPos, glm::vec3(0.0f));
    TP_FIELD(tp::ParticleSystem*, pc, nullptr);

    void pickupItem();
    TP_OP(pickupItem);
    tp::Routine hideItem();
    TP_OP(hideItem);

    void awake() override;
    void start() override;
    void onEnable() override;
};
