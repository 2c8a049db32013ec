#pragma once
// A power-up box (tagged "powerup"): the player's contact rule breaks it with destroyPowerup,
// which starts the power-up roll. The pieces fly, stop colliding one by one, and the box grows
// back in 20 seconds later.
#include "platform/core/Component.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

#include <glm/vec3.hpp>
#include <vector>

namespace tp {
class Collider;
class Rigidbody;
} // namespace tp

class powerupController : public tp::Component {
    TP_COMPONENT(powerupController, tp::Component)
    static constexpr float kRespawnSeconds = 20.0f;

    TP_FIELD(std::vector<tp::Rigidbody*>, parts);
    TP_FIELD(std::vector<glm::vec3>, parts_base);
    TP_FIELD(tp::SceneObject*, animated_obj, nullptr);
    TP_FIELD(tp::SceneObject*, parts_obj, nullptr);
    TP_FIELD(tp::Collider*, col, nullptr);
    TP_FIELD(float, force, 100.0f);
    TP_FIELD(float, radius, 300.0f);

    void destroyPowerup(glm::vec3 contact_point);
    TP_OP(destroyPowerup);
    void resetPowerup();
    TP_OP(resetPowerup);
    tp::Routine countdownReset();
    TP_OP(countdownReset);
    bool intact() const;

    void start() override;
    void expose(tp::FieldTable& t) override;
};
