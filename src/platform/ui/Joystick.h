#pragma once
// The on-screen joystick: a touch that begins on it drags the knob (its first child's
// rectangle, if any) up to radius from the centre; the axes are the offset over the radius,
// each in [-1, 1], and go to the input state (Input::setJoystick) whenever they change, and
// back to 0 when the touch ends or is cancelled.
#include "platform/core/Component.h"

#include <glm/vec2.hpp>

namespace tp {

class RectTransform;

class Joystick : public Component {
  public:
    float radius = 0.0f; // canvas units; 0 = half the rectangle's width
    RectTransform* knob = nullptr;

    float horizontal() const { return axes_.x; }
    float vertical() const { return axes_.y; }
    bool held() const { return touchId_ >= 0; }

    // UI system side: screen position of the capturing touch.
    void pointerDown(int touchId, glm::vec2 screen);
    void pointerMove(glm::vec2 screen);
    void pointerUp();
    int touchId() const { return touchId_; }

    void onDisable() override;
    void expose(FieldTable& t) override;

  private:
    void setAxes(glm::vec2 a);
    int touchId_ = -1;
    glm::vec2 axes_{0.0f};
};

} // namespace tp
