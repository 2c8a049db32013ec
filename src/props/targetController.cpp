/*
 * Keeps one screen marker per target, moving it each frame and choosing its picture. A target's
 * world point becomes a viewport point, is brought to the edge if it lies behind the camera, is
 * scaled to pixels and then clamped into the margins. The lists are matched by index, and missing
 * entries are skipped.
 */
#include "props/targetController.h"

#include "platform/core/FieldTable.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

using namespace tp;

namespace {

constexpr float kTiny = 1e-6f;

// Into [lo, hi]; the middle when the margins leave no room or the value is not a number.
float clampInto(float v, float lo, float hi) {
    // With a 350 margin on a screen 600 high, lo is 350 and hi is 250, so the result is 300.
    if (hi < lo || !std::isfinite(v)) return (lo + hi) * 0.5f;
    return std::clamp(v, lo, hi);
}

// A viewport point behind the camera, flipped back in front and pushed out to the screen edge.
glm::vec3 behindToEdge(glm::vec3 v) {
    // Behind the camera, (0.3, 0.8) flips to (0.7, 0.2); dividing by 0.7 gives about (1, 0.29), on
    // the right edge.
    glm::vec3 p(1.0f - v.x, 1.0f - v.y, 0.0f);
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return {0.5f, 0.0f, 0.0f};
    const float largest = std::max({p.x, p.y, 0.0f});
    if (largest > kTiny) return p / largest;
    // Nothing to the right or top: out from the screen's centre towards the point, to the edge.
    const glm::vec2 d(p.x - 0.5f, p.y - 0.5f);
    // For a flipped point (-0.5, -0.2), d is (-1, -0.7) and reach is 1, so the result is (0,
    // 0.15), on the left edge.
    const float reach = std::max(std::abs(d.x), std::abs(d.y));
    if (reach <= kTiny) return {0.5f, 0.0f, 0.0f};
    return {0.5f + d.x * (0.5f / reach), 0.5f + d.y * (0.5f / reach), 0.0f};
}

} // namespace

Camera* targetController::camera() const { return cam ? cam : Camera::main(); }

glm::vec2 targetController::markerPointFromViewport(glm::vec3 v, glm::vec2 screen) const {
    // A depth that is not finite is treated as in front, so x and y go straight to the clamp.
    if (!std::isfinite(v.z)) v.z = 0.0f;
    if (v.z < 0.0f) v = behindToEdge(v);
    const glm::vec2 p(v.x * screen.x, v.y * screen.y);
    return {clampInto(p.x, m_edgeBuffer, screen.x - m_edgeBuffer),
            clampInto(p.y, m_edgeBuffer_y, screen.y - m_edgeBuffer_y)};
}

glm::vec2 targetController::markerPoint(const Camera& c, const glm::vec3& world) const {
    return markerPointFromViewport(c.worldToViewportPoint(world), c.pixelSize());
}

void targetController::start() {
    const Camera* c = camera();
    if (!c) return;
    // Places the waypoints_transform entries once, with no margins or handling for points behind
    // the camera; update moves only the arrows.
    for (size_t i = 0; i < waypoints_transform.size() && i < targets.size(); ++i) {
        if (!waypoints_transform[i] || !targets[i]) continue;
        const glm::vec3 s = c->worldToScreenPoint(targets[i]->position());
        waypoints_transform[i]->setScreenPosition({s.x, s.y});
    }
}

void targetController::update() {
    const Camera* c = camera();
    if (!c) return;
    for (size_t i = 0; i < targets.size() && i < arrows.size(); ++i) {
        RectTransform* marker = arrows[i];
        if (!targets[i] || !marker) continue;
        marker->setScreenPosition(markerPoint(*c, targets[i]->position()));
        Image* image = i < arrowSprite.size() ? arrowSprite[i] : nullptr;
        // A marker without an image is still moved, but has no picture to swap.
        if (!image) continue;
        const bool seen = i < waypoints.size() && waypoints[i] && waypoints[i]->isVisible();
        if (seen) {
            image->sprite = targetSprite;
            continue;
        }
        image->sprite = arrow;
        // The arrow is drawn pointing left, so a marker left of its parent's origin keeps scale 1
        // and the others are mirrored with -1.
        const float side = marker->localPosition().x < 0.0f ? 1.0f : -1.0f;
        marker->transform().setLocalScale({side, 1.0f, 0.0f});
    }
}

void targetController::expose(FieldTable& t) {
    t.computed("targetSprite", [this] { return Value(bool(targetSprite)); });
    t.computed("arrow", [this] { return Value(bool(arrow)); });
}
