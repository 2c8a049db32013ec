#pragma once
// Fades a whole UI subtree (alpha multiplies into every graphic below) and can make it
// ignore touches.
#include "platform/core/Component.h"

namespace tp {

class CanvasGroup : public Component {
  public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;

    float* animatedFloat(std::string_view property) override {
        return property == "alpha" ? &alpha : nullptr;
    }
    void expose(FieldTable& t) override {
        t.field("alpha", &alpha)
            .field("interactable", &interactable)
            .field("blocksRaycasts", &blocksRaycasts);
    }
};

} // namespace tp
