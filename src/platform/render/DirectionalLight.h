#pragma once
// The sun: a directional light shining along its object's forward (+z). The first enabled one
// lights the scene and casts the shadow map.
#include "platform/core/Component.h"

#include <glm/vec3.hpp>
#include <vector>

namespace tp {

class DirectionalLight : public Component {
  public:
    glm::vec3 color{1.0f, 0.97f, 0.9f};
    float intensity = 0.92f;
    bool shadows = true;
    float shadowStrength = 0.55f;

    static DirectionalLight* active();
    void onEnable() override;
    void onDisable() override;
    ~DirectionalLight() override;

  private:
    static inline std::vector<DirectionalLight*> all_;
    bool registered_ = false;
};

} // namespace tp
