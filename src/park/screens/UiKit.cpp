/*
 * Building blocks from which the screen builders assemble their canvases. A canvas is the root;
 * below it rect() creates a named child with its placement, and label, picture, title, panel,
 * button and layer add their components to such a child. Panels and buttons are made of several
 * nested objects, and their child names ("rim", "face", "shine", "label") are part of the object
 * paths that clips and lookups can use. The functions return references to what they made, so
 * callers can go on adjusting it.
 */
#include "park/screens/UiKit.h"

#include "park/screens/CanvasFit.h"
#include "park/screens/ScreenContext.h"
#include "park/screens/SpriteFactory.h"
#include "platform/animation/Animator.h"
#include "platform/animation/UiClips.h"
#include "platform/core/Input.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/KeyShortcut.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/VectorImage.h"

#include <algorithm>

using namespace tp;

namespace screens {
namespace {

// Scales the colour and leaves alpha alone: (1, 0.5, 0) by 0.62 becomes (0.62, 0.31, 0).
glm::vec4 darker(glm::vec4 c, float by) { return {c.x * by, c.y * by, c.z * by, c.w}; }

} // namespace

// With equal anchors def.size is the size itself. With stretched anchors it is added to the
// parent's span, so zero fills the parent and a negative value insets it.
RectTransform& rect(Scene& scene, SceneObject& parent, const RectDef& def) {
    auto& r = scene.createObject(def.name, &parent).addComponent<RectTransform>();
    r.setAnchors(def.anchorMin, def.anchorMax);
    r.pivot = def.pivot;
    r.anchoredPosition = def.pos;
    r.sizeDelta = def.size;
    return r;
}

// Fills the parent less margin on each side: a margin of 6 gives a size of -12, half of it taken
// at either edge.
Text& label(Scene& scene, SceneObject& parent, const LabelDef& def, const std::string& name, float margin) {
    auto& r = rect(scene, parent, {name, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-2 * margin, -2 * margin}});
    auto& t = r.gameObject().addComponent<Text>();
    t.setText(def.text);
    t.fontSize = def.size;
    t.color = def.color;
    t.outline = def.outline;
    t.outlineColor = colour::ink;
    // The outline grows with the text but stays at least 3 wide: size 84 gives 7.56, size 30 would
    // give 2.7 and gets 3.
    t.outlineWidth = std::max(3.0f, def.size * 0.09f);
    t.alignment = def.align;
    return t;
}

// Places the text by its own rect instead of filling the parent. The styling repeats the overload
// above, so a change to one belongs in both.
Text& label(Scene& scene, SceneObject& parent, const RectDef& at, const LabelDef& def) {
    auto& r = rect(scene, parent, at);
    auto& t = r.gameObject().addComponent<Text>();
    t.setText(def.text);
    t.fontSize = def.size;
    t.color = def.color;
    t.outline = def.outline;
    t.outlineColor = colour::ink;
    t.outlineWidth = std::max(3.0f, def.size * 0.09f);
    t.alignment = def.align;
    return t;
}

Image& picture(Scene& scene, SceneObject& parent, const RectDef& at, const Sprite& sprite) {
    auto& img = rect(scene, parent, at).gameObject().addComponent<Image>();
    img.sprite = sprite;
    img.preserveAspect = true;
    // Lets taps pass through the picture to the control beneath it.
    img.raycastTarget = false;
    return img;
}

// Can be called again on the same object: the group and animator are reused, and only the time
// mode changes. The standard states come with an animator created here; one that was already
// present keeps just its own.
Animator& animated(SceneObject& object, bool unscaled) {
    if (!object.getComponent<CanvasGroup>()) object.addComponent<CanvasGroup>();
    auto* a = object.getComponent<Animator>();
    if (!a) {
        a = &object.addComponent<Animator>();
        UiClips::addStandardStates(*a);
    }
    a->useUnscaledTime = unscaled;
    return *a;
}

SceneObject& title(Scene& scene, SceneObject& parent, const RectDef& at, const std::string& text, int pixelSize,
                   glm::vec4 fill) {
    SceneObject& o = rect(scene, parent, at).gameObject();
    auto& img = o.addComponent<Image>();
    // Stroke width is an eleventh of the text height but at least 4: 150 gives 13, 40 gives 4.
    img.sprite = SpriteFactory::text(text, pixelSize, fill, colour::ink, std::max(4, pixelSize / 11));
    img.preserveAspect = true;
    img.raycastTarget = false;
    return o;
}

SceneObject& panel(Scene& scene, SceneObject& parent, const PanelDef& def) {
    SceneObject& o = rect(scene, parent, def.rect).gameObject();
    if (def.animated) animated(o);
    auto& bg = o.addComponent<VectorImage>();
    bg.color = def.color;
    bg.cornerRadius = def.radius;
    bg.dropShadow = def.shadow;
    bg.shadowOffset = {0.0f, -16.0f};
    // A thick ink rim keeps panels readable over the bright park.
    auto& rimRect = rect(scene, o, {"rim", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    auto& rim = rimRect.gameObject().addComponent<VectorImage>();
    rim.color = colour::ink;
    rim.cornerRadius = def.radius;
    rim.outlineOnly = true;
    rim.thickness = 8.0f;
    rim.raycastTarget = false;
    return o;
}

// Stacks a dark base, a face and a highlight, then the label. The base is on the button's own
// object and is the part that takes taps, since the face and highlight opt out.
Button& button(Scene& scene, SceneObject& parent, const ButtonDef& def) {
    SceneObject& o = rect(scene, parent, def.rect).gameObject();
    if (def.animated) animated(o);
    const glm::vec2 size = def.rect.size;
    // Rounded corners take 40% of the shorter side, up to 48: 300 by 60 gives 24, 300 by 200 gives
    // 48. This reads the size in the definition, so a button sized by stretched anchors would not
    // get a radius to match its real size.
    const float radius = def.round ? std::min(size.x, size.y) * 0.5f : std::min(48.0f, std::min(size.x, size.y) * 0.4f);
    auto& lip = o.addComponent<VectorImage>(); // the darker base the face sits on: a chunky 3D edge
    lip.shape = def.round ? VectorImage::Shape::Circle : VectorImage::Shape::RoundedRect;
    lip.color = darker(def.color, 0.62f);
    lip.cornerRadius = radius;
    lip.dropShadow = true;
    lip.shadowOffset = {0.0f, -14.0f};
    // The face is 12 shorter than the base and raised by 6, so their tops meet and 12 units of
    // base show below it, with 4 at each side.
    auto& faceRect = rect(scene, o, {"face", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 6}, {-8, -12}});
    auto& face = faceRect.gameObject().addComponent<VectorImage>();
    face.shape = lip.shape;
    face.color = def.color;
    // Less by the 4 units of side inset, so the face's corners run parallel to those of the base.
    face.cornerRadius = std::max(0.0f, radius - 4.0f);
    face.raycastTarget = false;
    // A soft highlight across the upper half (rectangular faces only; it would poke out of a disc).
    if (!def.round) {
        auto& shineRect = rect(scene, faceRect.gameObject(), {"shine", {0, 0.55f}, {1, 1}, {0.5f, 0.5f}, {0, -6}, {-28, -14}});
    auto& shine = shineRect.gameObject().addComponent<VectorImage>();
    shine.color = {1.0f, 1.0f, 1.0f, 0.22f};
    shine.cornerRadius = radius * 0.6f;
    shine.raycastTarget = false;
    }
    // Large labels are baked into a picture with a thick stroke and have no Text component to
    // change later; smaller ones are live text, and an empty small label adds no object.
    if (def.labelSize >= 90.0f)
        title(scene, faceRect.gameObject(), {"label", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-90, -60}}, def.label,
              int(def.labelSize), colour::white);
    else if (!def.label.empty())
        label(scene, faceRect.gameObject(), {def.label, def.labelSize}, "label", 6.0f);
    return o.addComponent<Button>();
}

// An invisible full-size group: it draws nothing itself but lets its children be anchored, faded
// or switched off together.
SceneObject& layer(Scene& scene, SceneObject& parent, const std::string& name) {
    return rect(scene, parent, {name, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}).gameObject();
}

SceneObject& canvas(Scene& scene, const std::string& name, int sortOrder) {
    SceneObject& o = scene.createObject(name);
    auto& c = o.addComponent<Canvas>();
    c.sortOrder = sortOrder;
    // Fits the canvas to the current screen size at once, ahead of the CanvasFit component added
    // below.
    CanvasFit::fit(c, glm::vec2(Input::instance().screenSize()));
    o.addComponent<RectTransform>();
    o.addComponent<CanvasFit>();
    return o;
}

} // namespace screens

// Adds a new KeyShortcut on each call, so pass the keys of a button together in one list.
void onKeys(Button& b, std::vector<Key> keys) {
    b.gameObject().addComponent<KeyShortcut>().keys = std::move(keys);
}
