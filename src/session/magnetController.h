#pragma once
// The magnet power-up's object: follows the character and pulls in the candy that enters its
// trigger volume (the catching range). Activated and deactivated by the magnet power-up.
#include "platform/animation/Animator.h"
#include "platform/core/Component.h"

namespace tp {
class Animator;
} // namespace tp

class magnetController : public tp::Component {
    TP_COMPONENT(magnetController, tp::Component)
    // Candy this far away or more when caught is not pulled.
    static constexpr float kPullRange = 30.0f;

    TP_FIELD(tp::SceneObject*, char_obj, nullptr);
    TP_FIELD(tp::Animator*, magnet, nullptr);
    TP_FIELD(tp::Transform*, magnet_mesh, nullptr);
    TP_FIELD(tp::Transform*, magnet_target, nullptr);

    tp::Routine collectCandy(tp::SceneObject* candy);
    TP_OP(collectCandy);

    void start() override;
    void onEnable() override;
    void fixedUpdate() override;
    void onTriggerEnter(tp::Collider& other) override;
    void expose(tp::FieldTable& t) override;

  private:
    void show();
};
