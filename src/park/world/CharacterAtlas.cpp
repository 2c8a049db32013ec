/*
 * Writes mesh texture coordinates into atlas regions and paints texels into the same regions. The
 * cylinder and sphere mappings share mapAround, which takes u from the angle around y and leaves v
 * to a callback, and toRegion turns those local values into atlas coordinates. On the painting
 * side blankLayer makes a clear texture and paintRegion fills one region of it from a function.
 * Both sides use the same 0 to 1 local coordinates, which is what makes paint land on the intended
 * part.
 */
#include "park/world/CharacterAtlas.h"

#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

namespace characterAtlas {
namespace {

constexpr float kTwoPi = glm::two_pi<float>();
// Coordinates stay this far inside their region so filtering never reaches a neighbour.
constexpr float kInset = 1.0f / 128.0f;

// Clamps first, then scales: in a region spanning u 0 to 0.5, a local u of 0 becomes 1/128 and
// lands at about 0.0039.
glm::vec2 toRegion(Region r, glm::vec2 local) {
    const float u = std::clamp(local.x, kInset, 1.0f - kInset), v = std::clamp(local.y, kInset, 1.0f - kInset);
    return {r.u0 + (r.u1 - r.u0) * u, r.v0 + (r.v1 - r.v0) * v};
}

// The arguments are swapped from the usual order so that angle 0 faces +z and +x is a quarter
// turn, which puts the front at u 0.5 and +x at 0.75.
float angleOf(glm::vec3 p) { return std::atan2(p.x, p.z); }

// Gives each triangle's corners angles on the same side of the seam as the triangle's centre,
// so no face stretches across the whole region; corners on the axis take the centre's angle.
template <class V>
void mapAround(tp::Mesh& m, Region r, V vOf) {
    // Coordinates are stored per vertex, so a vertex shared by several triangles keeps what the
    // last of them wrote. Meshes therefore need doubled vertices along the back seam.
    m.uvs.resize(m.positions.size());
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const uint32_t* idx = &m.indices[t];
        const glm::vec3 centre = (m.positions[idx[0]] + m.positions[idx[1]] + m.positions[idx[2]]) / 3.0f;
        const float mid = angleOf(centre);
        for (int k = 0; k < 3; ++k) {
            const glm::vec3 p = m.positions[idx[k]];
            float a = std::hypot(p.x, p.z) < 1e-5f ? mid : angleOf(p);
            // Example: with the centre at 170 degrees and a corner at -175, the gap is 345, so the
            // corner becomes 185. Its u of 1.014 is then clamped to the region's edge rather than
            // jumping to the opposite side.
            if (a - mid > glm::pi<float>()) a -= kTwoPi;
            if (mid - a > glm::pi<float>()) a += kTwoPi;
            m.uvs[idx[k]] = toRegion(r, {0.5f + a / kTwoPi, vOf(p)});
        }
    }
    m.markChanged();
}

} // namespace

// The bounds are refreshed first because v is measured from them; the floor on the span avoids
// dividing by zero for a mesh without height.
void mapCylinder(tp::Mesh& m, Region r) {
    m.recalculateBounds();
    const float lo = m.boundsMin.y, span = std::max(m.boundsMax.y - m.boundsMin.y, 1e-5f);
    mapAround(m, r, [&](glm::vec3 p) { return (p.y - lo) / span; });
}

// Assumes the sphere is centred on the mesh's origin. A vertex at the origin itself has no
// latitude and gets v 0.5.
void mapSphere(tp::Mesh& m, Region r) {
    mapAround(m, r, [](glm::vec3 p) {
        const float len = std::max(glm::length(p), 1e-5f);
        return 0.5f + std::asin(std::clamp(p.y / len, -1.0f, 1.0f)) / glm::pi<float>();
    });
}

void mapFlat(tp::Mesh& m, Region r) {
    m.uvs.assign(m.positions.size(), toRegion(r, {0.5f, 0.5f}));
    m.markChanged();
}

std::shared_ptr<tp::Texture> blankLayer(int pixels, const char* name) {
    auto t = std::make_shared<tp::Texture>(pixels, pixels, glm::vec4(0.0f));
    t->name = name;
    return t;
}

void paintRegion(tp::Texture& layer, Region r, const Paint& paint) {
    const int w = layer.width(), h = layer.height();
    // Rounds inward to texels whose centre is in the region. At 256 pixels, u 0 to 0.5 gives
    // columns 0 to 127 and u 0.5 to 1 starts at 128, so neighbouring regions do not overwrite each
    // other.
    const int x0 = int(std::ceil(r.u0 * float(w) - 0.5f)), x1 = int(std::floor(r.u1 * float(w) - 0.5f));
    const int y0 = int(std::ceil(r.v0 * float(h) - 0.5f)), y1 = int(std::floor(r.v1 * float(h) - 0.5f));
    for (int y = std::max(y0, 0); y <= std::min(y1, h - 1); ++y)
        for (int x = std::max(x0, 0); x <= std::min(x1, w - 1); ++x) {
            const glm::vec2 uv{((float(x) + 0.5f) / float(w) - r.u0) / (r.u1 - r.u0),
                               ((float(y) + 0.5f) / float(h) - r.v0) / (r.v1 - r.v0)};
            const glm::vec4 c = paint(uv);
            // No blending happens here: a half transparent colour is stored as it is, alpha
            // included, and alpha 0 skips the texel.
            if (c.w > 0.0f) layer.setPixel(x, y, glm::clamp(c, glm::vec4(0.0f), glm::vec4(1.0f)));
        }
    layer.markChanged();
}

} // namespace characterAtlas
