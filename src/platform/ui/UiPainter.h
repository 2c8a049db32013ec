#pragma once
// Turns laid-out UI shapes into screen triangles: quads, rounded shapes with per-pixel edges,
// and fills that reveal part of a rectangle (horizontal, vertical, or radial from the top).
#include "platform/render/DrawList2D.h"

#include <glm/mat3x3.hpp>

namespace tp {

enum class FillMethod : uint8_t { None, Horizontal, Vertical, Radial360 };

class UiPainter {
  public:
    explicit UiPainter(DrawList2D& list) : list_(list) {}
    DrawList2D& list() { return list_; }
    // Multiplied into every colour (group alpha, a button's pressed or disabled tint).
    glm::vec4 tint{1.0f};

    // Rectangle [mn, mx] in the element's local units, through toScreen, with an optional shape
    // (half size, radius, ring thickness in local units) and a partial fill.
    void rect(const glm::mat3& toScreen, glm::vec2 mn, glm::vec2 mx, glm::vec4 color, const Texture* texture,
              glm::vec2 uvMin = glm::vec2(0.0f), glm::vec2 uvMax = glm::vec2(1.0f),
              glm::vec4 shape = glm::vec4(0.0f), FillMethod fill = FillMethod::None, float amount = 1.0f,
              int origin = 0, bool clockwise = true);

  private:
    void radial(const glm::mat3& m, glm::vec2 mn, glm::vec2 mx, uint32_t c, glm::vec2 uvMin, glm::vec2 uvMax,
                glm::vec4 shape, float amount, bool clockwise, float scale);
    DrawList2D& list_;
};

} // namespace tp
