#pragma once
// The root of a UI tree. Its rectangle is the whole screen, measured in reference units: the
// scale factor maps the 1080 x 1920 portrait reference onto the real screen, blending the
// width and height ratios (match 0 = width, 1 = height, in log space) so one layout serves
// portrait phones, tablets and a landscape desktop window. Canvases draw in sortOrder order.
#include "platform/core/Component.h"

#include <glm/vec2.hpp>
#include <vector>

namespace tp {

class Canvas : public Component {
  public:
    glm::vec2 referenceResolution{1080.0f, 1920.0f};
    float matchWidthOrHeight = 0.5f;
    int sortOrder = 0;

    float scaleFactor(glm::vec2 screen) const;

    static const std::vector<Canvas*>& all() { return all_; }
    void onEnable() override;
    void onDisable() override;
    ~Canvas() override;

  private:
    static inline std::vector<Canvas*> all_;
    bool registered_ = false;
};

} // namespace tp
