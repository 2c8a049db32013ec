#pragma once
// Something a UI element draws (image, vector image, text). The UI system calls draw with the
// element's laid-out rectangle; graphics append to the shared draw list.
#include "platform/core/Component.h"

#include <glm/vec4.hpp>

namespace tp {

class UiPainter;
class RectTransform;

class Graphic : public Component {
  public:
    glm::vec4 color{1.0f};
    // Touches stop at this graphic (and go to the button, joystick or scroll view above it).
    bool raycastTarget = true;

    virtual void draw(UiPainter& painter, const RectTransform& rect) = 0;

    float* animatedFloat(std::string_view property) override {
        return property == "alpha" ? &color.w : nullptr;
    }
    glm::vec4* animatedColor(std::string_view property) override {
        return property == "color" ? &color : nullptr;
    }
};

} // namespace tp
