#pragma once
// The renderer when there is no GPU: runs culling (visibility, statistics) and draws nothing.
// Between pictures it keeps the visible flags of only the renderers somebody has asked about
// (MeshRenderer::isVisible): a headless frame culls a handful of renderers, not the park.
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneCollector.h"

#include <glm/mat4x4.hpp>
#include <vector>

namespace tp {

class NullRenderer : public Renderer, public MeshRenderer::OnDemandCulling {
  public:
    bool isNull() const override { return true; }
    std::string describe() const override { return "null renderer"; }
    void renderFrame(Scene& scene, glm::ivec2 screen, const DrawList2D* overlay, RenderTarget* into) override;
    void renderCamera(Scene& scene, Camera& camera, RenderTarget& into) override;
    bool readPixels(RenderTarget&, std::vector<uint8_t>&) override { return false; }
    // The visible flags of the renderers asked about, as renderFrame would leave them; the
    // cameras are kept for a renderer first asked about before the next frame. No statistics.
    void updateVisibility(Scene& scene);
    // A renderer first asked about: its flag against the cameras of the last updateVisibility.
    void cullNow(MeshRenderer& r) override;

  private:
    struct View {
        glm::mat4 viewProj;
        uint32_t layerMask;
    };
    void cull(MeshRenderer& r) const;
    SceneCollector collector_;
    const Scene* viewsOf_ = nullptr; // the scene the views were taken in
    std::vector<View> views_;
};

} // namespace tp
