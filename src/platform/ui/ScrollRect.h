#pragma once
// A scroll view: its own rectangle is the viewport (children are clipped to it), content is the
// rectangle that moves. Dragging moves the content along the enabled axes within its bounds;
// released, it glides on and slows down. A drag that starts on a button inside takes the touch
// over once it has moved a few pixels, so the button does not click.
#include "platform/core/Component.h"

#include <glm/vec2.hpp>

namespace tp {

class RectTransform;

class ScrollRect : public Component {
  public:
    RectTransform* content = nullptr;
    bool horizontal = false;
    bool vertical = true;
    float decelerationRate = 0.135f; // velocity kept after one second
    float dragThreshold = 12.0f;     // pixels before a drag takes the touch from a button

    // Normalised position: 0 = start (left / top), 1 = end.
    glm::vec2 velocity{0.0f};

    // UI system side (deltas in canvas units).
    void beginDrag();
    void drag(glm::vec2 canvasDelta, float dt);
    void endDrag();
    void glide(float dt);
    bool dragging() const { return dragging_; }

    void expose(FieldTable& t) override;

  private:
    void clampContent();
    bool dragging_ = false;
};

} // namespace tp
