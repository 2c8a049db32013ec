#pragma once
// The magnet power-up's object: follows the character and pulls in the candy that enters its
// trigger volume (the catching range). Activated and deactivated by the magnet power-up.
#include "platform/core/Component.h"

namespace tp {
class Animator;
} // namespace tp

class magnetController : public tp::Component {
  public:
    // Candy this far away or more when caught is not pulled.
    static constexpr float kPullRange = 30.0f;

    tp::SceneObject* char_obj = nullptr;
    tp::Animator* magnet = nullptr;
    tp::Transform* magnet_mesh = nullptr;
    tp::Transform* magnet_target = nullptr;

    tp::Routine collectCandy(tp::SceneObject* candy);

    void start() override;
    void onEnable() override;
    void fixedUpdate() override;
    void onTriggerEnter(tp::Collider& other) override;
    void expose(tp::FieldTable& t) override;

  private:
    void show();
};
