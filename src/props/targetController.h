#pragma once
// On-screen markers for a fixed list of places. Each frame every marker is put at its place's
// screen point, kept inside the margins; while the place's own renderer is seen the marker
// shows targetSprite, otherwise the edge arrow, mirrored so it faces the nearer side.
//
// A place behind the camera projects mirrored: its viewport point is flipped and scaled so its
// largest coordinate is 1 (the right or top edge). When that largest coordinate is 0 or less
// (the flipped point lies below and left of the screen's top-right corner) it would divide by
// zero: the marker then goes out from the screen's centre towards the flipped point, to the edge
// (the bottom edge when there is no direction). Every coordinate is clamped into the margins, a
// non-finite one to the middle.
// Main thread only; no allocation per frame.
#include "platform/core/Component.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <vector>

namespace tp {
class Camera;
class MeshRenderer;
class RectTransform;
class Transform;
} // namespace tp

class targetController : public tp::Component {
    TP_COMPONENT(targetController, tp::Component)
    tp::Sprite targetSprite;                        // the marker while the place is seen
    tp::Sprite arrow;                               // the edge arrow (pointing left)
    TP_FIELD(std::vector<tp::Transform*>, targets);            // the places
    TP_FIELD(std::vector<tp::RectTransform*>, arrows);         // one marker per place
    TP_FIELD(std::vector<tp::Image*>, arrowSprite);            // the markers' images
    TP_FIELD(std::vector<tp::RectTransform*>, waypoints_transform);
    TP_FIELD(std::vector<tp::MeshRenderer*>, waypoints);       // one renderer per place: seen or not
    TP_FIELD(float, m_edgeBuffer, 50.0f);                     // screen pixels from the sides
    TP_FIELD(float, m_edgeBuffer_y, 350.0f);                  // screen pixels from top and bottom
    tp::Camera* cam = nullptr;                      // unset: the main camera

    // Where the marker of a world point goes on a screen of the given size, margins applied.
    glm::vec2 markerPoint(const tp::Camera& camera, const glm::vec3& world) const;
    // The same from a viewport point (x, y across the screen 0..1, z the depth).
    glm::vec2 markerPointFromViewport(glm::vec3 viewport, glm::vec2 screenSize) const;

    void start() override;
    void update() override;
    void expose(tp::FieldTable& t) override;

private:
    tp::Camera* camera() const;
};
