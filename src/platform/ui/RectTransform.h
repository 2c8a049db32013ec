#pragma once
// A UI element's rectangle, laid out inside its parent's rectangle: anchors (fractions of the
// parent, min and max), pivot (fraction of its own size), anchored position (pivot offset from
// the anchor point, canvas units) and size delta (size beyond the anchors' span). Scale and
// z rotation come from the object's Transform (local scale x, y; local euler z), so the usual
// transform calls pop and turn UI too. The UI system fills the computed fields every frame.
#include "platform/core/Component.h"

#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>

namespace tp {

class RectTransform : public Component {
  public:
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 sizeDelta{100.0f};

    void setAnchors(glm::vec2 min, glm::vec2 max) {
        anchorMin = min;
        anchorMax = max;
    }
    // Anchors at the parent's corners with no margin: the element fills its parent.
    void stretch(glm::vec2 marginMin = glm::vec2(0.0f), glm::vec2 marginMax = glm::vec2(0.0f));

    // Size in canvas units as of the last layout (anchors span plus size delta).
    glm::vec2 size() const { return rectMax - rectMin; }
    // Local rectangle around the pivot, canvas units.
    glm::vec2 rectMin{0.0f}, rectMax{0.0f};
    // Local canvas units -> screen pixels (origin bottom-left), as of the last layout.
    glm::mat3 toScreen{1.0f};
    uint64_t layoutFrame = 0; // 0 = never laid out
    float canvasScale = 1.0f; // screen pixels per canvas unit

    glm::vec2 screenCentre() const;
    bool containsScreenPoint(glm::vec2 screen) const;
    // Moves the pivot to a screen point (keeps the anchors): for markers that follow the world.
    void setScreenPosition(glm::vec2 screen);
    // The pivot's position relative to the parent's pivot, canvas units.
    glm::vec2 localPosition() const { return localPivot_; }
    void setLocalPosition(glm::vec2 p) { anchoredPosition += p - localPivot_, localPivot_ = p; }

    float* animatedFloat(std::string_view property) override;
    void expose(FieldTable& t) override;

    // Layout side.
    glm::mat3 parentToScreen{1.0f};
    glm::vec2 localPivot_{0.0f};
};

} // namespace tp
