#pragma once
// The renderer when there is no GPU: runs culling (visibility, statistics) and draws nothing.
#include "platform/render/Renderer.h"
#include "platform/render/SceneCollector.h"

namespace tp {

class NullRenderer : public Renderer {
  public:
    bool isNull() const override { return true; }
    std::string describe() const override { return "null renderer"; }
    void renderFrame(Scene& scene, glm::ivec2 screen, const DrawList2D* overlay, RenderTarget* into) override;
    void renderCamera(Scene& scene, Camera& camera, RenderTarget& into) override;
    bool readPixels(RenderTarget&, std::vector<uint8_t>&) override { return false; }
    // Only the renderers' visible flags, as renderFrame leaves them; no statistics.
    void updateVisibility(Scene& scene);

  private:
    SceneCollector collector_;
};

} // namespace tp
