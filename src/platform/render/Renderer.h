#pragma once
// A rendering backend: the GL one (window or offscreen) or the null one (no GPU). Both run the
// same culling, so renderer visibility and the draw statistics hold headless as well.
#include "platform/render/DrawList2D.h"
#include "platform/render/RenderStats.h"

#include <glm/vec2.hpp>
#include <string>
#include <vector>

namespace tp {

class Scene;
class Camera;
class RenderTarget;

class Renderer {
  public:
    virtual ~Renderer() = default;
    virtual bool isNull() const = 0;
    virtual std::string describe() const = 0;
    // Draws every enabled screen camera of the scene and then the overlay, into the screen or,
    // when into is set, into that image (which must be screen-sized).
    virtual void renderFrame(Scene& scene, glm::ivec2 screen, const DrawList2D* overlay,
                             RenderTarget* into) = 0;
    // Renders one camera into an image (the camera's own target is ignored).
    virtual void renderCamera(Scene& scene, Camera& camera, RenderTarget& into) = 0;
    // RGBA8 rows, top row first. False when the backend has no pixels (null renderer).
    virtual bool readPixels(RenderTarget& target, std::vector<uint8_t>& rgba) = 0;
    const RenderStats& stats() const { return stats_; }

  protected:
    RenderStats stats_;
};

} // namespace tp
