#pragma once
// One colour swatch of the wardrobe: either a colour of the selected item (a tap colours the
// item and remembers the choice per item) or a skin swatch (bound to cc.setSkinColor with its
// index). The colour is always shown fully opaque. Main thread only.
#include "customize/WardrobeCodecs.h"
#include "platform/core/Component.h"
#include "platform/core/Declare.h"
#include "platform/ui/VectorImage.h"

#include <glm/vec4.hpp>

namespace tp {
class SceneObject;
} // namespace tp
class customizeController;

class customizeColorPicker : public tp::Component {
    TP_COMPONENT(customizeColorPicker, tp::Component)
    TP_FIELD(glm::vec4, color, glm::vec4(1.0f));
    TP_FIELD(int, color_id, 0);
    TP_FIELD(tp::VectorImage*, color_icon, nullptr);
    customizeController* parent = nullptr; // registered in expose (the classes know each other)
    TP_FIELD(tp::SceneObject*, border, nullptr);

    // color = (kleur's red, green, blue, alpha 1), shown on the icon.
    void resetColor(glm::vec4 kleur);
    TP_OP(resetColor);
    // Bound to a swatch of the item colour row.
    void setColor();
    TP_OP(setColor);

    void start() override;
    void expose(tp::FieldTable& t) override;
};
