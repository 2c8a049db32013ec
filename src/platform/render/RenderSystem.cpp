/*
 * Chooses a rendering backend and drives it through each frame. create tries GL at once and steps
 * down on failure, while createHeadless starts on a null renderer and leaves GL to ensureGl, which
 * capture, renderCamera and screenshot go through before drawing. In windowed mode beginFrame,
 * render and endFrame poll events, draw and present; in the other modes render only updates
 * visibility through culler_. current_ names the system made last, and the console node reads its
 * statistics through it.
 */
#include "platform/render/RenderSystem.h"

#include "platform/core/Automation.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/NullRenderer.h"
#include "platform/render/PngCodec.h"
#include "platform/render/RenderTarget.h"

#include <algorithm>

namespace tp {
namespace {
// Holds no reference to a system: each read looks up the current one, so the node can outlive it
// and then answers nullopt, as it does for an unknown name.
class RenderStatsNode : public Node {
  public:
    std::optional<Value> get(std::string_view m) const override {
        const RenderSystem* rs = RenderSystem::current();
        if (!rs) return std::nullopt;
        const RenderStats& s = rs->lastStats();
        if (m == "drawCalls") return Value(int64_t(s.drawCalls));
        if (m == "shadowDrawCalls") return Value(int64_t(s.shadowDrawCalls));
        if (m == "uiDrawCalls") return Value(int64_t(s.uiDrawCalls));
        if (m == "triangles") return Value(int64_t(s.triangles));
        if (m == "shadowTriangles") return Value(int64_t(s.shadowTriangles));
        if (m == "uiTriangles") return Value(int64_t(s.uiTriangles));
        if (m == "visibleRenderers") return Value(int64_t(s.visibleRenderers));
        if (m == "billboards") return Value(int64_t(s.billboards));
        return std::nullopt;
    }
    std::string describe() const override { return "<render>"; }
};
} // namespace

void RenderSystem::registerAutomationRoot() { Automation::registerRoot("render", std::make_shared<RenderStatsNode>()); }

std::string RenderSystem::openGl(Mode mode, const WindowOptions& options) {
    auto window = std::make_unique<Window>();
    WindowOptions o = options;
    // The mode decides this, whatever the caller's options say.
    o.offscreen = mode == Mode::Offscreen;
    std::string error = window->open(o);
    if (!error.empty()) return error;
    auto gl = std::make_unique<GlRenderer>(window->isEs());
    if (!gl->init(error)) return error;
    // Members change only once both the window and GL are up, so a failed attempt leaves the old
    // renderer_ in place; ensureGl relies on that to keep its null renderer.
    window_ = std::move(window);
    renderer_ = std::move(gl);
    mode_ = mode;
    Log::line("renderer: " + renderer_->describe() + (mode == Mode::Offscreen ? " (offscreen)" : ""));
    return {};
}

std::unique_ptr<RenderSystem> RenderSystem::create(Mode wanted, const WindowOptions& options) {
    std::unique_ptr<RenderSystem> rs(new RenderSystem());
    Mode mode = wanted;
    // Each failure moves one step down: Windowed, Offscreen, Null. Asking for Offscreen starts at
    // the second step, and asking for Null skips the loop.
    while (mode != Mode::Null) {
        const std::string error = rs->openGl(mode, options);
        if (error.empty()) break;
        const Mode next = mode == Mode::Windowed ? Mode::Offscreen : Mode::Null;
        Log::notice(std::string(mode == Mode::Windowed ? "no window (" : "no offscreen GL context (") + error +
                  "): " +
                  (next == Mode::Offscreen ? "running headless on the offscreen renderer"
                                           : "using the null renderer, nothing is drawn"));
        mode = next;
    }
    if (mode == Mode::Null) {
        rs->renderer_ = std::make_unique<NullRenderer>();
        rs->mode_ = Mode::Null;
    }
    current_ = rs.get();
    return rs;
}

std::unique_ptr<RenderSystem> RenderSystem::createHeadless() {
    std::unique_ptr<RenderSystem> rs(new RenderSystem());
    rs->renderer_ = std::make_unique<NullRenderer>();
    // mode_ already says Offscreen while the renderer is still the null one; glPending_ marks that
    // gap until ensureGl closes it.
    rs->mode_ = Mode::Offscreen;
    rs->glPending_ = true;
    current_ = rs.get();
    return rs;
}

bool RenderSystem::ensureGl() {
    if (!glPending_) return !renderer_->isNull();
    // Cleared before the attempt, so GL is tried once only; later calls answer from the kind of
    // renderer in place.
    glPending_ = false;
    const std::string error = openGl(Mode::Offscreen, {});
    if (error.empty()) return true;
    Log::notice("no offscreen GL context (" + error + "): using the null renderer, nothing is drawn");
    mode_ = Mode::Null;
    return false;
}

RenderSystem::~RenderSystem() {
    if (current_ == this) current_ = nullptr;
    // culler_ dies with this object, so the hook must not keep pointing at it. The comparison
    // leaves another system's hook alone.
    if (MeshRenderer::onDemandCulling() == &culler_) MeshRenderer::setOnDemandCulling(nullptr);
    renderer_.reset(); // before the context goes
    window_.reset();
}

void RenderSystem::addOverlay(OverlaySource* source) {
    // Adding a source twice has no effect; sources fill the list in the order they were added.
    if (std::find(overlays_.begin(), overlays_.end(), source) == overlays_.end()) overlays_.push_back(source);
}

void RenderSystem::removeOverlay(OverlaySource* source) {
    overlays_.erase(std::remove(overlays_.begin(), overlays_.end(), source), overlays_.end());
}

void RenderSystem::beginFrame(Scene&) {
    if (mode_ == Mode::Windowed) window_->pollEvents();
}

const DrawList2D* RenderSystem::buildOverlay(glm::ivec2 screen) {
    // One list is reused for each picture, so the returned pointer shows new content after the
    // next call.
    overlayList_.clear();
    for (OverlaySource* s : overlays_) s->buildOverlay(overlayList_, screen);
    return &overlayList_;
}

void RenderSystem::render(Scene& scene) {
    const glm::ivec2 screen = Input::instance().screenSize();
    if (mode_ == Mode::Windowed) {
        // The overlay is laid out in Input's screen size, while the frame is drawn at the window's
        // drawable size.
        renderer_->renderFrame(scene, window_->drawableSize(), buildOverlay(screen), nullptr);
        return;
    }
    // Headless: no picture unless asked for, but visibility holds for whoever asks (nothing is
    // gathered to draw).
    MeshRenderer::setOnDemandCulling(&culler_);
    culler_.updateVisibility(scene);
}

void RenderSystem::endFrame(Scene&) {
    if (mode_ == Mode::Windowed) window_->present();
}

bool RenderSystem::capture(Scene& scene, std::vector<uint8_t>& rgba, glm::ivec2& size) {
    if (!ensureGl()) return false;
    size = mode_ == Mode::Windowed ? window_->drawableSize() : Input::instance().screenSize();
    RenderTarget target(size.x, size.y);
    // Overlay, frame and target share one size here, as renderFrame requires of an image it draws
    // into.
    renderer_->renderFrame(scene, size, buildOverlay(size), &target);
    return renderer_->readPixels(target, rgba);
}

bool RenderSystem::renderCamera(Scene& scene, Camera& camera, int width, int height,
                                std::vector<uint8_t>& rgba) {
    // The size is checked before ensureGl, so a bad request does not create a GL context. At the
    // limit, 8192 x 8192 x 4 bytes is 256 MiB.
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192 || !ensureGl()) return false;
    RenderTarget target(width, height);
    renderer_->renderCamera(scene, camera, target);
    return renderer_->readPixels(target, rgba);
}

std::string RenderSystem::screenshot(Scene& scene, const std::string& path) {
    std::vector<uint8_t> rgba;
    glm::ivec2 size;
    // Asked here as well as in capture so that a missing GL renderer gets its own message.
    if (!ensureGl()) return "no GL renderer (null renderer): cannot take a screenshot";
    if (!capture(scene, rgba, size)) return "cannot read the rendered frame";
    return PngCodec::write(path, rgba, size.x, size.y);
}

} // namespace tp
