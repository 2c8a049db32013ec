#pragma once
// A shape drawn in code with smooth edges: a rounded rectangle (cornerRadius in canvas units,
// clamped to half the short side), a circle (the largest that fits) or a ring (a circle's
// outline of the given thickness). Takes the same fills as Image (a timer ring is a ring with
// a radial fill).
#include "platform/ui/Graphic.h"
#include "platform/ui/UiPainter.h"

namespace tp {

class VectorImage : public Graphic {
  public:
    enum class Shape : uint8_t { RoundedRect, Circle, Ring };
    Shape shape = Shape::RoundedRect;
    float cornerRadius = 24.0f;
    float thickness = 12.0f; // ring, or an outline of the rounded rectangle when outlineOnly
    bool outlineOnly = false;
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1.0f;
    int fillOrigin = 0;
    // A soft drop shadow below the shape (chunky buttons).
    bool dropShadow = false;
    glm::vec2 shadowOffset{0.0f, -10.0f};
    glm::vec4 shadowColor{0.0f, 0.0f, 0.0f, 0.28f};

    void draw(UiPainter& painter, const RectTransform& rect) override;
    float* animatedFloat(std::string_view property) override;
    void expose(FieldTable& t) override;
};

} // namespace tp
