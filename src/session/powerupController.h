#pragma once
// A power-up box (tagged "powerup"): the player's contact rule breaks it with destroyPowerup,
// which starts the power-up roll. The pieces fly, stop colliding one by one, and the box grows
// back in 20 seconds later.
#include "platform/core/Component.h"

#include <glm/vec3.hpp>
#include <vector>

namespace tp {
class Collider;
class Rigidbody;
} // namespace tp

class powerupController : public tp::Component {
  public:
    static constexpr float kRespawnSeconds = 20.0f;

    std::vector<tp::Rigidbody*> parts;
    std::vector<glm::vec3> parts_base;
    tp::SceneObject* animated_obj = nullptr;
    tp::SceneObject* parts_obj = nullptr;
    tp::Collider* col = nullptr;
    float force = 100.0f;
    float radius = 300.0f;

    void destroyPowerup(glm::vec3 contact_point);
    void resetPowerup();
    tp::Routine countdownReset();
    bool intact() const;

    void start() override;
    void expose(tp::FieldTable& t) override;
};
