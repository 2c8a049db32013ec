#pragma once
// Scene-wide look: ambient light (a sky and a ground colour blended by normal), distance fog and
// the sky gradient behind everything. Main thread only.
#include <glm/vec3.hpp>

namespace tp {

struct RenderSettings {
    glm::vec3 ambientSky{0.62f, 0.70f, 0.82f};
    glm::vec3 ambientGround{0.42f, 0.38f, 0.34f};
    float ambientIntensity = 0.7f;
    bool fog = true;
    glm::vec3 fogColor{0.80f, 0.91f, 0.99f}; // the sky's horizon, so far ground melts into it
    float fogStart = 40.0f;
    float fogEnd = 160.0f;
    glm::vec3 skyTop{0.36f, 0.64f, 0.95f};
    glm::vec3 skyHorizon{0.80f, 0.91f, 0.99f};
    glm::vec3 skyBottom{0.93f, 0.95f, 0.90f};
    float shadowDistance = 60.0f;

    static RenderSettings& instance();
};

} // namespace tp
