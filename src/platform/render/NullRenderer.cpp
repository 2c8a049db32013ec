/*
 * Puts a scene's cameras through culling without drawing. renderFrame collects full batches to
 * fill the statistics, while updateVisibility stores each camera's matrix and layer mask and tests
 * just the watched renderers. cullNow reuses those stored views, so it has an effect only after
 * updateVisibility has run for the same scene.
 */
#include "platform/render/NullRenderer.h"

#include "platform/core/Scene.h"
#include "platform/render/BillboardBatch.h"
#include "platform/render/Camera.h"

#include <algorithm>

namespace tp {

void NullRenderer::renderFrame(Scene& scene, glm::ivec2 screen, const DrawList2D* overlay,
                               RenderTarget* into) {
    stats_ = {};
    // Cleared once, before the loop: collect only ever sets flags to true, so a renderer seen by
    // one camera stays visible.
    collector_.resetVisibility(scene);
    for (Camera* c : Camera::all()) {
        if (&c->scene() != &scene || !c->isActiveAndEnabled()) continue;
        collector_.collect(scene, c->projectionMatrix() * c->viewMatrix(), c->cullingMask, true, SceneCollector::Pass::Colour);
        stats_.drawCalls += uint32_t(collector_.batches().size());
        stats_.triangles += collector_.triangles();
        // Summed per camera, so a renderer in view of two cameras counts twice.
        stats_.visibleRenderers += collector_.inside();
    }
    if (overlay) {
        stats_.uiDrawCalls = uint32_t(overlay->commands.size());
        stats_.uiTriangles = overlay->indices.size() / 3;
        stats_.triangles += stats_.uiTriangles;
    }
}

void NullRenderer::updateVisibility(Scene& scene) {
    views_.clear();
    viewsOf_ = &scene;
    for (Camera* c : Camera::all()) {
        if (&c->scene() != &scene || !c->isActiveAndEnabled()) continue;
        views_.push_back({c->projectionMatrix() * c->viewMatrix(), c->cullingMask});
    }
    for (MeshRenderer* r : MeshRenderer::watched())
        if (&r->scene() == &scene) cull(*r);
}

void NullRenderer::cullNow(MeshRenderer& r) {
    if (&r.scene() == viewsOf_) cull(r);
}

void NullRenderer::cull(MeshRenderer& r) const {
    bool seen = false;
    // Stops at the first view that sees it; with no views the renderer ends up hidden.
    for (size_t i = 0; i < views_.size() && !seen; ++i)
        seen = SceneCollector::sees(r.scene(), r, views_[i].viewProj, views_[i].layerMask);
    r.setVisible(seen);
}

void NullRenderer::renderCamera(Scene& scene, Camera& camera, RenderTarget&) {
    collector_.collect(scene, camera.projectionMatrix() * camera.viewMatrix(), camera.cullingMask, true,
                       SceneCollector::Pass::Colour);
}

} // namespace tp
