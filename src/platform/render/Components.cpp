// The render components' registration and small behaviours: mesh renderers, cameras, the sun,
// post-processing volumes and billboard batches.
#include "platform/core/Input.h"
#include "platform/core/SceneObject.h"
#include "platform/render/BillboardBatch.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SceneCollector.h"
#include "platform/render/PostProcessVolume.h"
#include "platform/render/RenderPipelineAsset.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderTarget.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace tp {
namespace {
// The flag belongs to the component, so a repeated enable adds nothing and the list holds no
// duplicates. New entries go to the end, which keeps the list in the order of enabling.
template <class T> void enlist(std::vector<T*>& list, T* c, bool& registered) {
    if (registered) return;
    list.push_back(c);
    registered = true;
}
// Does nothing for a component that is not listed, so onDisable and the destructor can both call
// it. std::remove keeps the order of the rest, on which Camera::main and DirectionalLight::active
// rely to pick the first.
template <class T> void delist(std::vector<T*>& list, T* c, bool& registered) {
    if (!registered) return;
    list.erase(std::remove(list.begin(), list.end(), c), list.end());
    registered = false;
}
} // namespace

// --- MeshRenderer ---
MeshRenderer::~MeshRenderer() {
    delist(all_, this, registered_);
    // Removal by moving the last entry into the freed slot. The moved renderer's own index must be
    // updated with it, or its later removal would overwrite another entry. When this renderer is
    // itself the last, it is simply written over itself and popped.
    if (watchSlot_ >= 0) {
        MeshRenderer* last = watched_.back();
        watched_[size_t(watchSlot_)] = last;
        last->watchSlot_ = watchSlot_;
        watched_.pop_back();
    }
}
// The first query puts the renderer on the watched list and, when a collector is available, has it
// culled at once instead of waiting for the next pass. Later queries just return the stored flag.
bool MeshRenderer::isVisible() const {
    if (watchSlot_ < 0) {
        MeshRenderer* self = const_cast<MeshRenderer*>(this);
        watchSlot_ = int(watched_.size());
        watched_.push_back(self);
        if (onDemand_) onDemand_->cullNow(*self);
    }
    return visible_;
}
void MeshRenderer::onEnable() {
    enlist(all_, this, registered_);
}
// Clears the flag so that the last culling result does not outlive the disabling. The watched slot
// is kept; the destructor gives it up.
void MeshRenderer::onDisable() {
    delist(all_, this, registered_);
    visible_ = false;
}
// Returns cached world bounds and recomputes them only when an input changed. A mesh must be set,
// because its bounds are read through the pointer.
void MeshRenderer::worldBounds(glm::vec3& mn, glm::vec3& mx) const {
    const Mesh* m = mesh_.get();
    const uint64_t v = transform().version();
    BoundsCache& b = bounds_;
    // The pointer alone would miss a mesh edited in place, so its local bounds are compared by
    // value as well; the transform's version covers movement.
    if (v != b.version || m != b.mesh || m->boundsMin != b.meshMin || m->boundsMax != b.meshMax) {
        SceneCollector::worldBounds(transform().worldMatrix(), m->boundsMin, m->boundsMax, b.min, b.max);
        b.version = v;
        b.mesh = m;
        b.meshMin = m->boundsMin;
        b.meshMax = m->boundsMax;
    }
    mn = b.min;
    mx = b.max;
}

// Only one weight is stored, so an index other than 0 is ignored. The weight is a percentage-like
// 0 to 100: 130 is stored as 100.
void MeshRenderer::setBlendShapeWeight(int index, float weight) {
    if (index == 0) blendWeight_ = std::clamp(weight, 0.0f, 100.0f);
}
// Hands out the field itself, so values written through the pointer do not pass the clamp in
// setBlendShapeWeight.
float* MeshRenderer::animatedFloat(std::string_view property) {
    if (property == "blendShape.0" || property == "blendShapeWeight") return &blendWeight_;
    return nullptr;
}
glm::vec4* MeshRenderer::animatedColor(std::string_view property) {
    if (!material_) return nullptr;
    // The prefix is 9 characters long and optional: "material.tint" and "tint" look up the same
    // slot. A bare "material." leaves an empty name and gives nullptr.
    if (property.rfind("material.", 0) == 0) property.remove_prefix(9);
    return property.empty() ? nullptr : material_->colorSlot(property);
}

void MeshRenderer::expose(FieldTable& t) {
    t.readonly("isVisible", &visible_).field("castShadows", &castShadows).field("shadowOnly", &shadowOnly);
    // Computed rather than a plain field so that writes go through the clamp. A value that is not
    // a number returns a message and leaves the weight alone.
    t.computed(
        "blendShapeWeight", [this] { return Value(blendWeight_); },
        [this](const Value& v) -> std::string {
            auto d = v.asDouble();
            if (!d) return "bad value for blendShapeWeight";
            setBlendShapeWeight(0, float(*d));
            return {};
        });
}

// --- Camera ---
Camera::~Camera() {
    delist(all_, this, registered_);
}
void Camera::onEnable() {
    enlist(all_, this, registered_);
}
void Camera::onDisable() {
    delist(all_, this, registered_);
}

// The normalised rectangle counts only on the screen; a target is filled whole. On a 1920x1080
// screen a rect width of 0.5 gives 960 pixels.
glm::vec2 Camera::pixelSize() const {
    if (target) return {float(target->width()), float(target->height())};
    const glm::vec2 screen = Input::instance().screenSize();
    return {screen.x * rect.z, screen.y * rect.w};
}

float Camera::aspect() const {
    const glm::vec2 s = pixelSize();
    return s.y > 0.0f ? s.x / s.y : 1.0f;
}

glm::mat4 Camera::viewMatrix() const {
    // The scene's frame has +x right of +z forward (left-handed); GL's view space looks down -z
    // with +x right, so the view mirrors z. Meshes therefore face the screen clockwise.
    const Transform& t = transform();
    // Built from position and rotation only, so the object's scale cannot stretch the view.
    const glm::mat4 world = glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    // The mirror stands on the left and so acts after the inverse: a point 5 units in front has z
    // = 5 in the camera's frame and -5 in view space.
    return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(world);
}

// The clamp keeps the tangent of the half angle finite and above zero. GlRenderer's drawCamera
// builds its own projection with the same clamp, so the two must change together, or picking and
// drawing would disagree.
glm::mat4 Camera::projectionMatrix() const {
    return glm::perspective(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)), aspect(), nearClip, farClip);
}

glm::vec3 Camera::worldToViewportPoint(const glm::vec3& world) const {
    const glm::vec4 clip = projectionMatrix() * viewMatrix() * glm::vec4(world, 1.0f);
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    // Depth is measured along forward in world units, not taken from clip z. Behind the camera w
    // is negative and x and y come out mirrored, so a caller needs the sign of z to tell.
    const float depth = glm::dot(world - transform().position(), transform().forward());
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, depth};
}

glm::vec3 Camera::viewportToScreenPoint(const glm::vec3& v) const {
    const glm::vec2 size = pixelSize();
    glm::vec2 offset(0.0f);
    // With a 1920 pixel wide screen and a rect starting at 0.5 with width 0.5, the offset is 960
    // and the size 960, so viewport x 0.5 lands on pixel 1440.
    if (!target) offset = glm::vec2(Input::instance().screenSize()) * glm::vec2(rect.x, rect.y);
    return {offset.x + v.x * size.x, offset.y + v.y * size.y, v.z};
}

glm::vec3 Camera::screenToViewportPoint(const glm::vec3& s) const {
    const glm::vec2 size = pixelSize();
    glm::vec2 offset(0.0f);
    if (!target) offset = glm::vec2(Input::instance().screenSize()) * glm::vec2(rect.x, rect.y);
    // The lower limit of 1 avoids a division by zero when the screen or the rectangle has no size.
    return {(s.x - offset.x) / std::max(size.x, 1.0f), (s.y - offset.y) / std::max(size.y, 1.0f), s.z};
}

glm::vec3 Camera::worldToScreenPoint(const glm::vec3& world) const {
    return viewportToScreenPoint(worldToViewportPoint(world));
}

void Camera::screenPointToRay(glm::vec2 screen, glm::vec3& origin, glm::vec3& direction) const {
    const glm::vec3 v = screenToViewportPoint(glm::vec3(screen, 0.0f));
    // Takes the same NDC point on the near plane (z -1) and the far plane (z 1) back to world
    // space. Both must be divided by w before they are subtracted, since the inverse gives
    // homogeneous points.
    const glm::mat4 inv = glm::inverse(projectionMatrix() * viewMatrix());
    const glm::vec2 ndc(v.x * 2.0f - 1.0f, v.y * 2.0f - 1.0f);
    glm::vec4 nearP = inv * glm::vec4(ndc, -1.0f, 1.0f), farP = inv * glm::vec4(ndc, 1.0f, 1.0f);
    nearP /= nearP.w;
    farP /= farP.w;
    origin = glm::vec3(nearP);
    direction = glm::normalize(glm::vec3(farP - nearP));
}

// Keeps going after the first usable camera, because a tagged one later in the list takes
// precedence.
Camera* Camera::main() {
    Camera* first = nullptr;
    for (Camera* c : all_) {
        if (!c->isActiveAndEnabled()) continue;
        if (c->gameObject().compareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

void Camera::expose(FieldTable& t) {
    t.field("fieldOfView", &fieldOfView).field("depth", &depth);
    t.computed(
        "enabled", [this] { return Value(enabled()); },
        [this](const Value& v) -> std::string {
            auto b = v.asBool();
            if (!b) return "bad value for enabled";
            setEnabled(*b);
            return {};
        });
}

float* Camera::animatedFloat(std::string_view property) {
    if (property == "fieldOfView" || property == "field of view") return &fieldOfView;
    return nullptr;
}

// --- DirectionalLight ---
DirectionalLight::~DirectionalLight() {
    delist(all_, this, registered_);
}
void DirectionalLight::onEnable() {
    enlist(all_, this, registered_);
}
void DirectionalLight::onDisable() {
    delist(all_, this, registered_);
}
// The list is in order of enabling, so the light enabled earliest wins.
DirectionalLight* DirectionalLight::active() {
    for (DirectionalLight* l : all_)
        if (l->isActiveAndEnabled()) return l;
    return nullptr;
}

// --- PostProcessVolume ---
PostProcessVolume::~PostProcessVolume() {
    // Clears the pointer only if it is still this volume's, so removing an older volume leaves a
    // newer one in force.
    if (active_ == this) active_ = nullptr;
}
void PostProcessVolume::onEnable() {
    // The volume enabled last replaces the previous one. Nothing is remembered about the previous
    // one, so it does not come back by itself when this one is disabled.
    active_ = this;
}
void PostProcessVolume::onDisable() {
    if (active_ == this) active_ = nullptr;
}
PostProcessVolume* PostProcessVolume::active() {
    return active_;
}

// --- BillboardBatch ---
BillboardBatch::~BillboardBatch() {
    delist(all_, this, registered_);
}
void BillboardBatch::onEnable() {
    enlist(all_, this, registered_);
}
void BillboardBatch::onDisable() {
    delist(all_, this, registered_);
}

// --- settings and presets ---
RenderSettings& RenderSettings::instance() {
    static RenderSettings settings;
    return settings;
}

namespace {
// Fields not set here, such as renderScale, keep their defaults.
RenderPipelineAsset makePreset(const char* name, bool shadows, int res, int msaa, bool post) {
    RenderPipelineAsset a;
    a.name = name;
    a.shadows = shadows;
    a.shadowResolution = res;
    a.msaaSamples = msaa;
    a.postProcessing = post;
    return a;
}
// Null until setCurrent is called, and current() then falls back to high(). Only the address is
// kept, so the chosen preset must outlive its use.
RenderPipelineAsset* currentPreset = nullptr;
} // namespace

// Each preset is one shared, mutable object built on first use, so a change made through the
// reference lasts for later callers.
RenderPipelineAsset& RenderPipelineAsset::low() {
    static RenderPipelineAsset a = makePreset("low", false, 0, 0, false);
    return a;
}
RenderPipelineAsset& RenderPipelineAsset::medium() {
    static RenderPipelineAsset a = makePreset("medium", true, 1024, 2, true);
    return a;
}
RenderPipelineAsset& RenderPipelineAsset::high() {
    static RenderPipelineAsset a = makePreset("high", true, 2048, 4, true);
    return a;
}
RenderPipelineAsset& RenderPipelineAsset::current() {
    return currentPreset ? *currentPreset : high();
}
void RenderPipelineAsset::setCurrent(RenderPipelineAsset& preset) {
    currentPreset = &preset;
}

namespace {
// A read-only view of a preset that reads its fields live and does not own it. "current" compares
// addresses, so a copy with the same name would not count.
class PresetNode : public Node {
  public:
    explicit PresetNode(RenderPipelineAsset* p) : p_(p) {}
    std::optional<Value> get(std::string_view m) const override {
        if (m == "name") return Value(p_->name);
        if (m == "renderScale") return Value(p_->renderScale);
        if (m == "postProcessing") return Value(p_->postProcessing);
        if (m == "shadows") return Value(p_->shadows);
        if (m == "current") return Value(&RenderPipelineAsset::current() == p_);
        return std::nullopt;
    }
    std::string describe() const override { return quoteString(p_->name); }

  private:
    RenderPipelineAsset* p_;
};
} // namespace

std::shared_ptr<Node> makePresetNode(RenderPipelineAsset* preset) {
    if (!preset) return nullptr;
    return std::make_shared<PresetNode>(preset);
}

} // namespace tp
