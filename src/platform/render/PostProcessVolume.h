#pragma once
// The post-processing object: while one is active and enabled and the current preset allows it,
// the renderer grades the 3D view (saturation, contrast, a soft vignette).
#include "platform/core/Component.h"

namespace tp {

class PostProcessVolume : public Component {
  public:
    float saturation = 1.15f;
    float contrast = 1.05f;
    float vignette = 0.25f;

    static PostProcessVolume* active();
    void onEnable() override;
    void onDisable() override;
    ~PostProcessVolume() override;

  private:
    static inline PostProcessVolume* active_ = nullptr;
};

} // namespace tp
