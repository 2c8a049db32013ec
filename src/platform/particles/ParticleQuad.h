#pragma once
// One particle as the renderer draws it: a camera-facing square centred on a world position.
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace tp {

struct ParticleQuad {
    glm::vec3 position{0.0f};
    float size = 1.0f;     // world units, edge length
    glm::vec4 color{1.0f}; // straight (not premultiplied) RGBA, 0..1
};

} // namespace tp
