#pragma once
// Keeps the whole 1080 x 1920 reference area of a canvas on screen whatever the window's
// shape: a screen wider than the reference (tablets, a landscape window) scales by its height,
// a narrower one by its width, so the extra room goes to the sides or to the top and bottom and
// no element anchored inside the reference ever leaves the screen.
#include "platform/core/Component.h"

#include <glm/vec2.hpp>

namespace tp {
class Canvas;
}

class CanvasFit : public tp::Component {
public:
    // Sets the canvas's match for a screen of that size (also used before the first frame).
    static void fit(tp::Canvas& canvas, glm::vec2 screen);
    void awake() override;
    void update() override;
};
