#pragma once
// The rendering service of a scene: owns the window (or the offscreen context) and the
// backend, feeds window events to Input at the start of each frame, draws at the end, and
// takes screenshots. create() falls back step by step (window -> offscreen -> null), writing
// one clear log line at each fall, so the game always runs.
#include "platform/core/SceneSystem.h"
#include "platform/render/DrawList2D.h"
#include "platform/render/NullRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

#include <memory>
#include <string>
#include <vector>

namespace tp {

class RenderSystem : public SceneSystem {
  public:
    enum class Mode { Windowed, Offscreen, Null };

    static std::unique_ptr<RenderSystem> create(Mode wanted, const WindowOptions& options = {});
    // Headless: keeps visibility every frame without a GPU and makes the offscreen GL context only when a
    // picture is first asked for (most headless runs never take one). Falls to the null renderer
    // then if GL cannot be had.
    static std::unique_ptr<RenderSystem> createHeadless();
    ~RenderSystem() override;

    Mode mode() const { return mode_; }
    Renderer& renderer() { return *renderer_; }
    Window* window() { return window_.get(); }
    // Draws the overlay sources' lists over the 3D view (the UI registers itself here).
    void addOverlay(OverlaySource* source);
    void removeOverlay(OverlaySource* source);

    void beginFrame(Scene& scene) override;
    void render(Scene& scene) override;
    void endFrame(Scene& scene) override;

    // Renders the current frame (3D and UI) at the screen size to a PNG file. Returns an error
    // text, empty on success.
    std::string screenshot(Scene& scene, const std::string& path);
    // The same picture as RGBA rows, top row first; false under the null renderer.
    bool capture(Scene& scene, std::vector<uint8_t>& rgba, glm::ivec2& size);
    // Renders one camera into a width x height picture (RGBA rows, top first), such as the
    // square character picture; false under the null renderer.
    bool renderCamera(Scene& scene, Camera& camera, int width, int height, std::vector<uint8_t>& rgba);
    const RenderStats& lastStats() const { return renderer_->stats(); }

    bool quitRequested() const { return window_ && window_->quitRequested(); }
    bool focused() const { return !window_ || window_->focused(); }

    // The system the app made (for components that need it); nullptr when none.
    static RenderSystem* current() { return current_; }
    // The console root "render": what the last drawn frame cost (render.drawCalls,
    // render.shadowDrawCalls, render.uiDrawCalls, render.triangles, render.shadowTriangles,
    // render.uiTriangles, render.visibleRenderers, render.billboards; the scene pass is the
    // rest). Headless, the last drawn frame is the last screenshot's.
    static void registerAutomationRoot();

  private:
    RenderSystem() = default;
    const DrawList2D* buildOverlay(glm::ivec2 screen);
    // Opens a window or offscreen context with the GL backend; error text on failure.
    std::string openGl(Mode mode, const WindowOptions& options);
    bool ensureGl();
    bool glPending_ = false;

    Mode mode_ = Mode::Null;
    std::unique_ptr<Window> window_;
    std::unique_ptr<Renderer> renderer_;
    std::vector<OverlaySource*> overlays_;
    DrawList2D overlayList_;
    NullRenderer culler_; // headless frames: visibility without drawing
    static inline RenderSystem* current_ = nullptr;
};

} // namespace tp
