#pragma once
// A perspective camera at its object's transform, looking along +z. Enabled, active cameras
// render in ascending depth order into the screen, or into their target image when one is
// set. Projections follow the usual game conventions: viewport points are (0, 0) at the
// bottom-left of the camera's rectangle and (1, 1) at its top-right with z the distance in
// front of the camera (negative behind it); screen points are pixels, origin bottom-left.
#include "platform/core/Component.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

namespace tp {

class RenderTarget;

class Camera : public Component {
  public:
    enum class Clear : uint8_t { Sky, Color, DepthOnly };

    float fieldOfView = 60.0f; // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 500.0f;
    float depth = 0.0f;         // lower renders first
    glm::vec4 rect{0, 0, 1, 1}; // normalised viewport x, y, width, height
    Clear clear = Clear::Sky;
    glm::vec4 clearColor{0.45f, 0.75f, 0.95f, 1.0f};
    uint32_t cullingMask = 0xffffffffu; // bit per object layer

    // When set, the camera renders into this image instead of the screen.
    RenderTarget* target = nullptr;

    // Size in pixels of what the camera draws into (the target, or the screen's rectangle).
    glm::vec2 pixelSize() const;
    float aspect() const;
    glm::mat4 viewMatrix() const;
    glm::mat4 projectionMatrix() const;

    glm::vec3 worldToViewportPoint(const glm::vec3& world) const;
    glm::vec3 worldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 viewportToScreenPoint(const glm::vec3& viewport) const;
    glm::vec3 screenToViewportPoint(const glm::vec3& screen) const;
    // A world-space ray through a screen point (origin on the near plane, unit direction).
    void screenPointToRay(glm::vec2 screen, glm::vec3& origin, glm::vec3& direction) const;

    // The first enabled camera on an active object tagged "MainCamera", else the first enabled
    // camera; nullptr when there is none.
    static Camera* main();
    static const std::vector<Camera*>& all() { return all_; }

    void onEnable() override;
    void onDisable() override;
    ~Camera() override;
    void expose(FieldTable& t) override;
    float* animatedFloat(std::string_view property) override;

  private:
    static inline std::vector<Camera*> all_;
    bool registered_ = false;
};

} // namespace tp
