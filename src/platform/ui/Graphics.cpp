// Images, vector images, rectangle transforms and canvases.
#include "platform/core/Input.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/VectorImage.h"

#include <algorithm>
#include <cmath>

namespace tp {
namespace {
// Builds a setter that limits numbers to 0..1, so 1.7 is stored as 1; an empty string means
// success. It holds the bare pointer, so the component must outlive the setter.
FieldTable::Setter clampedFill(float* target) {
    return [target](const Value& v) -> std::string {
        auto d = v.asDouble();
        if (!d) return "bad value for fillAmount";
        *target = std::clamp(float(*d), 0.0f, 1.0f);
        return {};
    };
}
} // namespace

// --- Image ---
void Image::draw(UiPainter& painter, const RectTransform& rect) {
    glm::vec2 mn = rect.rectMin, mx = rect.rectMax;
    if (preserveAspect && sprite) {
        // abs allows for a mirrored sprite, whose uvMax is smaller than its uvMin.
        const glm::vec2 uvSpan = glm::abs(sprite.uvMax - sprite.uvMin);
        // The shape comes from the part of the texture in use: half the width of a 512 x 256
        // texture at full height gives 256 / 256 = 1.
        const float aspect = float(sprite.texture->width()) * uvSpan.x /
                             std::max(float(sprite.texture->height()) * uvSpan.y, 1e-6f);
        const glm::vec2 size = mx - mn;
        // A rectangle wider than the picture is limited by its height, else by its width: 200 x
        // 100 with aspect 1 gives 100 x 100, centred below.
        glm::vec2 fit = size.x / std::max(size.y, 1e-6f) > aspect ? glm::vec2(size.y * aspect, size.y)
                                                                  : glm::vec2(size.x, size.x / aspect);
        const glm::vec2 c = (mn + mx) * 0.5f;
        mn = c - fit * 0.5f;
        mx = c + fit * 0.5f;
    }
    painter.rect(rect.toScreen, mn, mx, color, sprite.texture.get(), sprite.uvMin, sprite.uvMax,
                 glm::vec4(0.0f), fillMethod, fillAmount, fillOrigin, fillClockwise);
}

// Animations write straight through the pointer, so the 0..1 limit of the exposed field does not
// apply to them.
float* Image::animatedFloat(std::string_view property) {
    if (property == "fillAmount") return &fillAmount;
    return Graphic::animatedFloat(property);
}

void Image::expose(FieldTable& t) {
    t.computed(
        "fillAmount", [this] { return Value(fillAmount); }, clampedFill(&fillAmount));
    t.computed(
        "alpha", [this] { return Value(color.w); }, clampedFill(&color.w));
}

// --- VectorImage ---
void VectorImage::draw(UiPainter& painter, const RectTransform& rect) {
    glm::vec2 mn = rect.rectMin, mx = rect.rectMax;
    glm::vec2 half = (mx - mn) * 0.5f;
    // A corner cannot exceed half the shorter side: a radius of 40 on a 100 x 50 box becomes 25.
    float radius = std::min(cornerRadius, std::min(half.x, half.y));
    float ring = outlineOnly ? thickness : 0.0f;
    // In a 100 x 60 box r is 30, leaving a centred 60 x 60 square whose corner radius equals its
    // half size, which is a circle. Here the shape alone decides about the ring; outlineOnly has
    // no effect.
    if (shape != Shape::RoundedRect) {
        // The largest centred circle; a ring is its outline.
        const float r = std::min(half.x, half.y);
        const glm::vec2 c = (mn + mx) * 0.5f;
        mn = c - glm::vec2(r);
        mx = c + glm::vec2(r);
        half = glm::vec2(r);
        radius = r;
        ring = shape == Shape::Ring ? std::min(thickness, r) : 0.0f;
    }
    const glm::vec4 sdf(half.x, half.y, radius, ring);
    // The shadow is drawn first so that it lies underneath. It is always the full shape, so a
    // partly filled image goes without one.
    if (dropShadow && fillMethod == FillMethod::None) {
        glm::vec4 sc = shadowColor;
        // The shadow fades with the shape: shadow alpha 0.5 under colour alpha 0.5 is drawn at
        // 0.25.
        sc.w *= color.w;
        painter.rect(rect.toScreen, mn + shadowOffset, mx + shadowOffset, sc, nullptr, {0, 0}, {1, 1}, sdf);
    }
    painter.rect(rect.toScreen, mn, mx, color, nullptr, {0, 0}, {1, 1}, sdf, fillMethod, fillAmount,
                 fillOrigin, true);
}

float* VectorImage::animatedFloat(std::string_view property) {
    if (property == "fillAmount") return &fillAmount;
    if (property == "cornerRadius") return &cornerRadius;
    if (property == "thickness") return &thickness;
    return Graphic::animatedFloat(property);
}

void VectorImage::expose(FieldTable& t) {
    t.computed(
        "fillAmount", [this] { return Value(fillAmount); }, clampedFill(&fillAmount));
    t.computed(
        "alpha", [this] { return Value(color.w); }, clampedFill(&color.w));
}

// --- RectTransform ---
void RectTransform::stretch(glm::vec2 marginMin, glm::vec2 marginMax) {
    anchorMin = glm::vec2(0.0f);
    anchorMax = glm::vec2(1.0f);
    pivot = glm::vec2(0.5f);
    // Margins (10, 20) and (30, 40) give a sizeDelta of (-40, -60) and a position of (-10, -10).
    // The position is half the difference because the pivot is in the middle.
    sizeDelta = -(marginMin + marginMax);
    anchoredPosition = (marginMin - marginMax) * 0.5f;
}

glm::vec2 RectTransform::screenCentre() const {
    return glm::vec2(toScreen * glm::vec3((rectMin + rectMax) * 0.5f, 1.0f));
}

bool RectTransform::containsScreenPoint(glm::vec2 screen) const {
    const float det = glm::determinant(toScreen);
    // A rectangle scaled to nothing has no inverse matrix and contains no point.
    if (std::abs(det) < 1e-12f) return false;
    // The point is taken into local space, so rotated and scaled rectangles are tested exactly.
    // Points on the edge count as inside.
    const glm::vec2 p = glm::vec2(glm::inverse(toScreen) * glm::vec3(screen, 1.0f));
    return p.x >= rectMin.x && p.x <= rectMax.x && p.y >= rectMin.y && p.y <= rectMax.y;
}

void RectTransform::setScreenPosition(glm::vec2 screen) {
    // Where the pivot should sit in the parent's local units.
    if (std::abs(glm::determinant(parentToScreen)) < 1e-12f) return;
    // The parent's matrix is used because the position is set in the parent's space, where this
    // element's own rotation and scale play no part.
    const glm::vec2 target = glm::vec2(glm::inverse(parentToScreen) * glm::vec3(screen, 1.0f));
    setLocalPosition(target);
}

// Names must match exactly; an unknown one gives nullptr.
float* RectTransform::animatedFloat(std::string_view property) {
    if (property == "anchoredPosition.x" || property == "m_AnchoredPosition.x") return &anchoredPosition.x;
    if (property == "anchoredPosition.y" || property == "m_AnchoredPosition.y") return &anchoredPosition.y;
    if (property == "sizeDelta.x") return &sizeDelta.x;
    if (property == "sizeDelta.y") return &sizeDelta.y;
    if (property == "anchorMin.x") return &anchorMin.x;
    if (property == "anchorMin.y") return &anchorMin.y;
    if (property == "anchorMax.x") return &anchorMax.x;
    if (property == "anchorMax.y") return &anchorMax.y;
    if (property == "pivot.x") return &pivot.x;
    if (property == "pivot.y") return &pivot.y;
    return nullptr;
}

void RectTransform::expose(FieldTable& t) {
    // Vectors are exchanged as three components: z reads as 0 and is dropped on writing. The
    // setter copies the name because it outlives this call, and a bad value leaves the field
    // unchanged.
    auto vec2Field = [&](const char* name, glm::vec2* v) {
        t.computed(
            name, [v] { return Value(glm::vec3(*v, 0.0f)); },
            [v, name = std::string(name)](const Value& val) -> std::string {
                auto p = val.asVec3();
                if (!p) return "bad value for " + name;
                *v = glm::vec2(*p);
                return {};
            });
    };
    vec2Field("anchoredPosition", &anchoredPosition);
    vec2Field("sizeDelta", &sizeDelta);
    vec2Field("anchorMin", &anchorMin);
    vec2Field("anchorMax", &anchorMax);
}

// --- Canvas ---
float Canvas::scaleFactor(glm::vec2 screen) const {
    // A window without area would put log2 at minus infinity or NaN, so the scale falls back to 1.
    if (screen.x <= 0.0f || screen.y <= 0.0f) return 1.0f;
    const float lw = std::log2(screen.x / referenceResolution.x),
                lh = std::log2(screen.y / referenceResolution.y);
    // Blending logarithms gives a weighted geometric mean. A 2160 x 1920 screen has ratios 2 and
    // 1, so lw = 1 and lh = 0; a match of 0.5 gives 2^0.5, about 1.41, instead of 1.5.
    return std::exp2(lw + (lh - lw) * std::clamp(matchWidthOrHeight, 0.0f, 1.0f));
}

void Canvas::onEnable() {
    // The flag keeps a canvas from being listed twice. Enabling or disabling canvases changes the
    // vector behind all(), so a loop over it must not do either.
    if (!registered_) all_.push_back(this), registered_ = true;
}
void Canvas::onDisable() {
    if (registered_) all_.erase(std::remove(all_.begin(), all_.end(), this), all_.end()), registered_ = false;
}
Canvas::~Canvas() {
    // Drops the pointer before the object goes; after an earlier onDisable the flag makes this do
    // nothing.
    onDisable();
}

} // namespace tp
