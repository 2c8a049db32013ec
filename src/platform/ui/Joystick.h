#pragma once
// The on-screen joystick: a touch that begins on it drags the knob (its first child's
// rectangle, if any) up to radius from the centre; the axes are the offset over the radius,
// each in [-1, 1], and go to the input state (Input::setJoystick) whenever they change, and
// back to 0 when the touch ends or is cancelled.
// Keys can push it too (a desktop player's keyboard): while no touch holds it, the held keys
// give each axis -1, 0 or 1 and the knob shows them; releasing the last key centres it. The
// keys only write the axes while they are held or just let go, so a gamepad or a script that
// sets the axes (Input::setJoystick) keeps its say otherwise.
#include "platform/core/Component.h"
#include "platform/core/Input.h"

#include <glm/vec2.hpp>
#include <optional>

namespace tp {

class RectTransform;

class Joystick : public Component {
  public:
    struct Keys {
        Key up, down, left, right;
    };
    float radius = 0.0f; // canvas units; 0 = half the rectangle's width
    RectTransform* knob = nullptr;
    std::optional<Keys> keys; // none: touch only

    float horizontal() const { return axes_.x; }
    float vertical() const { return axes_.y; }
    bool held() const { return touchId_ >= 0; }

    // UI system side: screen position of the capturing touch.
    void pointerDown(int touchId, glm::vec2 screen);
    void pointerMove(glm::vec2 screen);
    void pointerUp();
    int touchId() const { return touchId_; }

    void update() override;
    void onDisable() override;
    void expose(FieldTable& t) override;

  private:
    void setAxes(glm::vec2 a);
    int touchId_ = -1;
    bool keyDriven_ = false;
    glm::vec2 axes_{0.0f};
};

} // namespace tp
