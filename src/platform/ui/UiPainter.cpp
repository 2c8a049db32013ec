/*
 * Turns a rectangle in an element's local units into screen vertices on the draw list. rect tints
 * and filters the request, then either crops a quad for a straight fill or passes a partial round
 * fill to radial, which builds a triangle fan. Both give vertices a pixel offset from the full
 * rectangle's centre, so the shape's edges stay put however little of it is revealed.
 */
#include "platform/ui/UiPainter.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace tp {
namespace {
glm::vec2 apply(const glm::mat3& m, glm::vec2 p) {
    return glm::vec2(m * glm::vec3(p, 1.0f));
}
constexpr float kTwoPi = 6.28318530718f;
} // namespace

void UiPainter::rect(const glm::mat3& m, glm::vec2 mn, glm::vec2 mx, glm::vec4 color, const Texture* texture,
                     glm::vec2 uvMin, glm::vec2 uvMax, glm::vec4 shape, FillMethod fill, float amount,
                     int origin, bool clockwise) {
    color *= tint;
    if (color.w <= 0.0f || mx.x <= mn.x || mx.y <= mn.y) return;
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (fill != FillMethod::None && amount <= 0.0f) return;
    // Pixels per local unit, measured along the x axis and used for both.
    const float scale = glm::length(glm::vec2(m[0]));
    const glm::vec2 centre = (mn + mx) * 0.5f;
    const glm::vec4 pxShape = shape.x > 0.0f ? shape * scale : glm::vec4(0.0f);
    list_.useTexture(texture);
    if (!texture) uvMin = uvMax = glm::vec2(-1.0f); // untextured: joins any batch
    const uint32_t c = DrawList2D::packColor(color);
    // A full circle skips the fan and is drawn as one plain quad below.
    if (fill == FillMethod::Radial360 && amount < 1.0f) {
        radial(m, mn, mx, c, uvMin, uvMax, pxShape, amount, clockwise, scale);
        return;
    }
    glm::vec2 a = mn, b = mx;
    if (fill == FillMethod::Horizontal) {
        // Origin 0 reveals from the left, any other value from the right: for x from 0 to 200 and
        // amount 0.25, the quad covers 0 to 50 or 150 to 200.
        if (origin == 0)
            b.x = mn.x + (mx.x - mn.x) * amount;
        else
            a.x = mx.x - (mx.x - mn.x) * amount;
    } else if (fill == FillMethod::Vertical) {
        if (origin == 0)
            b.y = mn.y + (mx.y - mn.y) * amount;
        else
            a.y = mx.y - (mx.y - mn.y) * amount;
    }
    // Relative to the full rectangle, so a fill cuts the texture off instead of squeezing it.
    auto uvAt = [&](glm::vec2 p) { return uvMin + (uvMax - uvMin) * (p - mn) / (mx - mn); };

    const glm::vec2 corners[4] = {a, {b.x, a.y}, b, {a.x, b.y}};
    glm::vec2 p[4], uv[4], local[4];
    for (int i = 0; i < 4; ++i) {
        p[i] = apply(m, corners[i]);
        uv[i] = uvAt(corners[i]);
        local[i] = (corners[i] - centre) * scale;
    }
    list_.addQuad(p, uv, c, local, pxShape);
}

void UiPainter::radial(const glm::mat3& m, glm::vec2 mn, glm::vec2 mx, uint32_t c, glm::vec2 uvMin,
                       glm::vec2 uvMax, glm::vec4 shape, float amount, bool clockwise, float scale) {
    const glm::vec2 centre = (mn + mx) * 0.5f, half = (mx - mn) * 0.5f;
    const float end = kTwoPi * amount;
    // Angles measured from the top, clockwise: steps of 1/48 turn plus the four corners, so
    // the fan follows the rectangle exactly.
    float angles[64];
    // At most 49 steps, 4 corners and the end angle go in, which fits the 64 places.
    int n = 0;
    for (int k = 0; k <= 48 && n < 56; ++k) {
        const float a = kTwoPi * float(k) / 48.0f;
        if (a >= end) break;
        angles[n++] = a;
    }
    // Angle from the top to the top-right corner; the others follow by symmetry. A 200 by 100
    // rectangle gives atan2(100, 50), about 63.4 degrees, then 116.6, 243.4 and 296.6.
    const float corner = std::atan2(half.x, half.y);
    const float corners[4] = {corner, kTwoPi * 0.5f - corner, kTwoPi * 0.5f + corner, kTwoPi - corner};
    for (float a : corners)
        if (a < end) angles[n++] = a;
    angles[n++] = end;
    std::sort(angles, angles + n);
    auto vertex = [&](glm::vec2 local) {
        const glm::vec2 p = centre + local;
        const glm::vec2 uv = uvMin + (uvMax - uvMin) * (p - mn) / (mx - mn);
        return list_.addVertex({apply(m, p), uv, c, local * scale, shape});
    };
    const uint32_t hub = vertex(glm::vec2(0.0f));
    uint32_t prev = 0;
    for (int i = 0; i < n; ++i) {
        const float a = angles[i];
        glm::vec2 d(std::sin(a), std::cos(a));
        if (!clockwise) d.x = -d.x;
        // Distance from the centre to the nearer edge along d. In a 200 by 100 rectangle at 45
        // degrees it is min(141.4, 70.7), which lands on the top edge at (50, 50). The 1e-6 test
        // avoids dividing by zero along an axis.
        const float t = std::min(std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e9f,
                                 std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e9f);
        const uint32_t v = vertex(d * t);
        // The order is swapped with the direction, so both fans have the same winding.
        if (i > 0) clockwise ? list_.addTriangle(hub, v, prev) : list_.addTriangle(hub, prev, v);
        prev = v;
    }
}

} // namespace tp
