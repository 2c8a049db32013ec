/*
 * Runs the UI for a frame: places elements, routes touches and keys to them, and draws them.
 * layout walks the active root canvases by sort order and fills entries_, parents before children.
 * The other steps work from that list: draw reads it forwards, hit reads it backwards to find the
 * topmost element. animate therefore lays out first, then handles touches, then shortcuts. A touch
 * that lands on a handler gets a Capture that follows it until it ends, and object handles let
 * captures drop components whose object is gone.
 */
#include "platform/ui/UiSystem.h"

#include "platform/core/Automation.h"
#include "platform/core/Input.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ImmediateOverlay.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/KeyShortcut.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UiPainter.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace tp {
namespace {

// The negative width is the mark for no clipping, which intersect and hit test for.
constexpr glm::ivec4 kNoClip{0, 0, -1, -1};

glm::mat3 translate2(glm::vec2 t) {
    glm::mat3 m(1.0f);
    m[2] = glm::vec3(t, 1.0f);
    return m;
}

// Scales first, then turns: with a quarter turn and scale (2, 1), the point (1, 0) goes to (0, 2).
glm::mat3 rotateScale2(float angle, glm::vec2 s) {
    const float c = std::cos(angle), n = std::sin(angle);
    glm::mat3 m(1.0f);
    m[0] = glm::vec3(c * s.x, n * s.x, 0.0f);
    m[1] = glm::vec3(-n * s.y, c * s.y, 0.0f);
    return m;
}

// Boxes are x, y, width, height. Boxes that do not meet give a size of 0, never a negative one,
// since that would read as no clip. Example: {0, 0, 100, 100} and {50, 20, 100, 30} give {50, 20,
// 50, 30}.
glm::ivec4 intersect(glm::ivec4 a, glm::ivec4 b) {
    if (a.z < 0) return b;
    if (b.z < 0) return a;
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.z, b.x + b.z), y1 = std::min(a.y + a.w, b.y + b.w);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Screen bounding box of a laid-out rectangle.
glm::ivec4 screenBox(const RectTransform& r) {
    glm::vec2 mn(1e9f), mx(-1e9f);
    const glm::vec2 corners[4] = {
        r.rectMin, {r.rectMax.x, r.rectMin.y}, r.rectMax, {r.rectMin.x, r.rectMax.y}};
    for (const glm::vec2& c : corners) {
        const glm::vec2 p = glm::vec2(r.toScreen * glm::vec3(c, 1.0f));
        mn = glm::min(mn, p);
        mx = glm::max(mx, p);
    }
    // Rounds outwards so that no edge pixel is lost: 10.4 to 20.2 gives x 10 and width 11. A
    // turned rectangle gets the upright box around it.
    return {int(std::floor(mn.x)), int(std::floor(mn.y)), int(std::ceil(mx.x - std::floor(mn.x))),
            int(std::ceil(mx.y - std::floor(mn.y)))};
}

// Starts at the parent, so a canvas on the object itself does not count.
bool hasCanvasAbove(const SceneObject& o) {
    for (SceneObject* p = o.parent(); p; p = p->parent())
        if (p->getComponent<Canvas>()) return true;
    return false;
}

} // namespace

UiSystem::UiSystem(RenderSystem* render) : render_(render) {
    if (render_) render_->addOverlay(this);
    current_ = this;
}

UiSystem::~UiSystem() {
    if (render_) render_->removeOverlay(this);
    // A newer system may have taken over as the current one, and then it stays.
    if (current_ == this) current_ = nullptr;
}

void UiSystem::beginFrame(Scene&) {
    // Immediate items last one frame: they are cleared here and have to be added again to be drawn
    // again.
    ImmediateOverlay::clear();
}

void UiSystem::animate(Scene& scene, float dt) {
    // Must come before the touches, which are tested against the rectangles and order of this
    // frame.
    layout(scene, Input::instance().screenSize());
    handleTouches(scene, Time::unscaledDeltaTime() > 0.0f ? Time::unscaledDeltaTime() : dt);
    pressShortcuts();
}

Button* UiSystem::handlerButton(const Entry& e) const {
    // The nearest handler at or above the element, as a touch there would find it.
    for (SceneObject* o = e.object; o; o = o->parent()) {
        // A button that is switched off still ends the search, so the press does not go on to a
        // button further up.
        if (auto* b = o->getComponent<Button>(); b && b->isActiveAndEnabled())
            return b->interactable && e.interactable ? b : nullptr;
        if (auto* j = o->getComponent<Joystick>(); j && j->isActiveAndEnabled()) return nullptr;
        if (auto* f = o->getComponent<InputField>(); f && f->isActiveAndEnabled()) return nullptr;
        if (o->getComponent<Canvas>()) return nullptr;
    }
    return nullptr;
}

void UiSystem::pressShortcuts() {
    const Input& in = Input::instance();
    std::array<bool, size_t(Key::Count)> pending{};
    bool any = false;
    for (size_t k = 0; k < pending.size(); ++k) {
        pending[k] = in.getKeyUp(Key(k));
        any = any || pending[k];
    }
    // Without a released key the search through the entries is skipped.
    if (!any) return;
    // Topmost first, and one press a frame: the press may show or hide screens, and what it
    // shows is laid out, and takes keys, from the next frame on.
    const uint64_t frame = layoutCount_;
    for (size_t i = entries_.size(); i-- > 0;) {
        const Entry& e = entries_[i];
        auto* shortcut = e.object->getComponent<KeyShortcut>();
        if (!shortcut || !shortcut->isActiveAndEnabled()) continue;
        auto* button = e.object->getComponent<Button>();
        if (!button || e.rect->layoutFrame != frame) continue;
        for (Key k : shortcut->keys) {
            if (!pending[size_t(k)]) continue;
            const Entry* top = hit(e.rect->screenCentre());
            // The answer does not depend on the key, so a covered button ends the loop over its
            // keys and the search goes on with the next entry.
            if (!top || handlerButton(*top) != button) break;
            // A whole tap in one step: down, then up inside the button.
            button->pointerDown();
            button->pointerUp(true);
            return;
        }
    }
}

void UiSystem::layout(Scene& scene, glm::ivec2 screen) {
    ++layoutCount_;
    // The cached parts hold component pointers of the previous scene's objects, so they are
    // dropped when the scene changes.
    if (partsScene_ != &scene) {
        parts_.clear();
        partsScene_ = &scene;
    }
    entries_.clear();
    roots_.clear();
    for (Canvas* c : Canvas::all())
        if (&c->scene() == &scene && c->isActiveAndEnabled() && !hasCanvasAbove(c->gameObject()))
            roots_.push_back(c);
    // A stable insertion sort: a handful of canvases, and std::stable_sort would allocate its
    // buffer every frame.
    for (size_t i = 1; i < roots_.size(); ++i)
        for (size_t j = i; j > 0 && roots_[j]->sortOrder < roots_[j - 1]->sortOrder; --j)
            std::swap(roots_[j], roots_[j - 1]);
    const glm::vec2 screenSize(screen);
    for (Canvas* c : roots_) {
        // Pixels per canvas unit: a 1920 by 1080 screen at a factor of 1.5 gives a canvas of 1280
        // by 720 units.
        const float s = c->scaleFactor(screenSize);
        glm::mat3 m(1.0f);
        m[0][0] = m[1][1] = s;
        const glm::vec2 size = screenSize / s;
        SceneObject& root = c->gameObject();
        float alpha = 1.0f;
        bool interactable = true, blocks = true;
        if (auto* g = root.getComponent<CanvasGroup>()) {
            alpha = g->alpha;
            interactable = g->interactable;
            blocks = g->blocksRaycasts;
        }
        // The canvas object itself is the whole screen.
        if (auto* rt = root.getComponent<RectTransform>()) {
            rt->toScreen = rt->parentToScreen = m;
            // A root's local origin is its bottom-left corner, whatever its pivot says; elements
            // below it measure from their own pivot.
            rt->rectMin = glm::vec2(0.0f);
            rt->rectMax = size;
            rt->canvasScale = s;
            rt->layoutFrame = layoutCount_;
            entries_.push_back({rt, &root, glm::vec4(1, 1, 1, alpha), kNoClip, interactable, blocks});
        }
        for (SceneObject* child : root.children())
            visit(*child, m, glm::vec2(0.0f), size, glm::vec4(1, 1, 1, alpha), kNoClip, interactable, blocks,
                  s);
    }
}

// Looks up an object's UI components once and keeps them by handle index. The generation tells a
// new object in a reused slot from the old one, and the component count shows that something was
// added or removed. It returns a copy, which stays good while visit goes on to children that may
// enlarge parts_.
UiSystem::Parts UiSystem::partsOf(const SceneObject& o) {
    const ObjectHandle h = o.handle();
    // Grows by half again to avoid a resize for each new object: index 100 makes room for 151.
    if (h.index >= parts_.size()) parts_.resize(size_t(h.index) + 1 + h.index / 2);
    Parts& p = parts_[h.index];
    if (p.scene != &o.scene() || p.generation != h.generation || p.components != o.components().size())
        p = Parts{&o.scene(),
                  h.generation,
                  o.components().size(),
                  o.getComponent<RectTransform>(),
                  o.getComponent<CanvasGroup>(),
                  o.getComponent<Button>(),
                  o.getComponent<ScrollRect>()};
    return p;
}

// Places one element and then its children. The matrix, rectangle, tint, clip and flags are passed
// by value or as the parent's own, so a change here reaches this subtree and not its siblings. An
// object without a RectTransform gets no entry, but its children are laid out in the rectangle it
// was given.
void UiSystem::visit(SceneObject& o, const glm::mat3& parent, glm::vec2 pMin, glm::vec2 pMax, glm::vec4 tint,
                     glm::ivec4 clip, bool interactable, bool blocks, float canvasScale) {
    if (!o.activeSelf()) return;
    glm::mat3 m = parent;
    glm::vec2 mn = pMin, mx = pMax;
    const Parts parts = partsOf(o);
    RectTransform* rt = parts.rect;
    if (rt) {
        const glm::vec2 span = pMax - pMin;
        const glm::vec2 aMin = pMin + rt->anchorMin * span, aMax = pMin + rt->anchorMax * span;
        // Equal anchors make the size delta the whole size; anchors at 0 and 1 make it a margin.
        // In a parent 1000 wide, a delta of -40 with stretched anchors gives 960.
        const glm::vec2 size = (aMax - aMin) + rt->sizeDelta;
        // For a parent from 0 to 1000 with both anchors at 0.5, pivot 0.5, position 20 and size
        // 100, the pivot lies at 520 and the element covers 470 to 570.
        const glm::vec2 pivotPos = aMin + (aMax - aMin) * rt->pivot + rt->anchoredPosition;
        const Transform& t = o.transform();
        // The turn is read from where the rotation sends the x axis, seen in the screen plane.
        const glm::vec3 xAxis = t.localRotation() * glm::vec3(1, 0, 0);
        const float angle = std::atan2(xAxis.y, xAxis.x);
        const glm::vec2 scale(t.localScale().x, t.localScale().y);
        rt->localPivot_ = pivotPos;
        rt->parentToScreen = parent;
        // Read from the right: scale and turn about the pivot, move the pivot to its place in the
        // parent, then apply the parent's matrix.
        m = parent * translate2(pivotPos) * rotateScale2(angle, scale);
        rt->toScreen = m;
        rt->rectMin = -size * rt->pivot;
        rt->rectMax = size * (glm::vec2(1.0f) - rt->pivot);
        rt->canvasScale = canvasScale;
        rt->layoutFrame = layoutCount_;
        mn = rt->rectMin;
        mx = rt->rectMax;
    }
    // Groups multiply down the tree: alpha 0.5 inside alpha 0.5 gives 0.25. A flag switched off by
    // one group cannot be switched on again further down.
    if (auto* g = parts.group; g && g->enabled()) {
        tint.w *= g->alpha;
        interactable = interactable && g->interactable;
        blocks = blocks && g->blocksRaycasts;
    }
    // The tint goes on to the children, so a label on a pressed or disabled button changes with
    // it.
    if (auto* b = parts.button; b && b->enabled()) tint *= b->tint();
    // Added before the clip is narrowed below, so a scroll view's own graphics are not cut by its
    // viewport, only its children are.
    if (rt) entries_.push_back({rt, &o, tint, clip, interactable, blocks});
    if (rt)
        if (auto* s = parts.scroll; s && s->enabled()) clip = intersect(clip, screenBox(*rt));
    for (SceneObject* child : o.children())
        visit(*child, m, mn, mx, tint, clip, interactable, blocks, canvasScale);
}

void UiSystem::draw(DrawList2D& out) {
    UiPainter painter(out);
    for (const Entry& e : entries_) {
        // Fully faded elements are skipped here as they are in hit, so what cannot be seen cannot
        // be touched.
        if (e.tint.w <= 0.0f) continue;
        bool clipped = false;
        for (const auto& c : e.object->components()) {
            auto* g = dynamic_cast<Graphic*>(c.get());
            if (!g || !g->enabled()) continue;
            // Set once for an object, and only when it has an enabled graphic to draw.
            if (!clipped) out.setClip(e.clip), clipped = true;
            painter.tint = e.tint;
            g->draw(painter, *e.rect);
        }
    }
    // The last entry may have left a scroll view's clip behind, which would cut the overlay.
    out.setClip(kNoClip);
    // The immediate overlay goes on top of every canvas.
    painter.tint = glm::vec4(1.0f);
    // Overlay items are given in screen pixels already, so the matrix changes nothing.
    const glm::mat3 identity(1.0f);
    for (const ImmediateOverlay::Item& item : ImmediateOverlay::items()) {
        const glm::vec2 a(item.rect.x, item.rect.y), b = a + glm::vec2(item.rect.z, item.rect.w);
        if (item.lineWidth <= 0.0f) {
            painter.rect(identity, a, b, item.color, nullptr);
            continue;
        }
        const glm::vec2 half = (b - a) * 0.5f;
        // A line width draws a ring instead of a filled box: half size, a radius so small that the
        // corners look square, and the line width as thickness.
        painter.rect(identity, a, b, item.color, nullptr, {0, 0}, {1, 1},
                     glm::vec4(half.x, half.y, 0.001f, item.lineWidth));
    }
}

void UiSystem::buildOverlay(DrawList2D& out, glm::ivec2 screenPixels) {
    // Lay out again: a screenshot taken between frames must not walk objects destroyed at the
    // end of the last one, and the picture may be another size.
    Scene* scene = Scene::current();
    if (!scene) return;
    // This overwrites the rectangles with those for the picture's size; animate lays out for the
    // screen again before it handles touches.
    layout(*scene, screenPixels);
    draw(out);
}

// The topmost element that takes a touch at p, or null. An element needs an enabled graphic with
// raycastTarget set, so a plain label lets touches through to what lies below it. The pointer is
// into entries_ and ends with the next layout.
const UiSystem::Entry* UiSystem::hit(glm::vec2 p) const {
    for (size_t i = entries_.size(); i-- > 0;) {
        const Entry& e = entries_[i];
        if (!e.blocks || e.tint.w <= 0.0f) continue;
        if (e.clip.z >= 0 && (p.x < float(e.clip.x) || p.y < float(e.clip.y) ||
                              p.x > float(e.clip.x + e.clip.z) || p.y > float(e.clip.y + e.clip.w)))
            continue;
        bool target = false;
        for (const auto& c : e.object->components())
            if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->enabled() && g->raycastTarget)
                target = true;
        if (target && e.rect->containsScreenPoint(p)) return &e;
    }
    return nullptr;
}

// The result points into captures_, so it must not be kept across pointerBegan, which may add to
// that vector.
UiSystem::Capture* UiSystem::captureOf(int id) {
    for (Capture& c : captures_)
        if (c.touchId == id) return &c;
    return nullptr;
}

bool UiSystem::touchOverUi(int touchId) const {
    return std::find(overUi_.begin(), overUi_.end(), touchId) != overUi_.end();
}

void UiSystem::pointerBegan(int id, glm::vec2 p) {
    const Entry* e = hit(p);
    if (!e) {
        // A touch beside the UI ends text entry.
        if (focused_) focused_->endEdit(), focused_ = nullptr;
        return;
    }
    // Noted before a handler is looked for, so touchOverUi is also true for a touch on a panel
    // that handles nothing.
    overUi_.push_back(id);
    Capture cap{id, nullptr, nullptr, nullptr, nullptr, p, p, e->rect->canvasScale, {}, {}, {}, {}};
    // The nearest handler at or above the element that was hit.
    for (SceneObject* o = e->object; o; o = o->parent()) {
        // Only the nearest of the three is taken, but the walk goes on to find a scroll view
        // around it. It stops at that scroll view or at a canvas.
        if (!cap.button && !cap.joystick && !cap.field) {
            if (auto* b = o->getComponent<Button>(); b && b->isActiveAndEnabled())
                cap.button = b;
            else if (auto* j = o->getComponent<Joystick>(); j && j->isActiveAndEnabled())
                cap.joystick = j;
            else if (auto* f = o->getComponent<InputField>(); f && f->isActiveAndEnabled())
                cap.field = f;
        }
        if (auto* s = o->getComponent<ScrollRect>(); s && s->isActiveAndEnabled()) {
            cap.scroll = s;
            break;
        }
        if (o->getComponent<Canvas>()) break;
    }
    // Dropped only after the walk, so a disabled button still keeps the touch from handlers above
    // it, while a scroll view around it can still be dragged.
    if (cap.button && (!cap.button->interactable || !e->interactable)) cap.button = nullptr;
    // Touching the field that already has the focus leaves its editing alone.
    if (focused_ && focused_ != cap.field) focused_->endEdit(), focused_ = nullptr;
    if (!cap.button && !cap.joystick && !cap.scroll && !cap.field) return;
    auto handleOf = [](Component* c) { return c ? c->gameObject().handle() : ObjectHandle{}; };
    cap.buttonObject = handleOf(cap.button);
    cap.joystickObject = handleOf(cap.joystick);
    cap.scrollObject = handleOf(cap.scroll);
    cap.fieldObject = handleOf(cap.field);
    if (cap.button) cap.button->pointerDown();
    if (cap.joystick) cap.joystick->pointerDown(id, p);
    // With a button the drag waits for the threshold in handleTouches; with a joystick the scroll
    // view stays still.
    if (cap.scroll && !cap.button && !cap.joystick) cap.scroll->beginDrag();
    captures_.push_back(cap);
}

void UiSystem::dropDestroyed(Scene& scene) {
    auto check = [&](auto*& ptr, ObjectHandle h) {
        // The handle is asked, not the pointer, which may no longer lead to a live object.
        if (ptr && !scene.resolve(h)) ptr = nullptr;
    };
    for (Capture& c : captures_) {
        check(c.button, c.buttonObject);
        check(c.joystick, c.joystickObject);
        check(c.scroll, c.scrollObject);
        check(c.field, c.fieldObject);
    }
    check(focused_, focusedObject_);
}

void UiSystem::handleTouches(Scene& scene, float dt) {
    // First of all, because the steps below call through the captured pointers and focused_.
    dropDestroyed(scene);
    Input& in = Input::instance();
    // Drop the records of touches that ended last frame.
    overUi_.erase(std::remove_if(overUi_.begin(), overUi_.end(),
                                 [&](int id) {
                                     for (const Touch& t : in.touches())
                                         if (t.id == id) return false;
                                     return true;
                                 }),
                  overUi_.end());
    for (const Touch& t : in.touches()) {
        if (t.phase == TouchPhase::Began) {
            if (Capture* old = captureOf(t.id)) old->touchId = -1; // a lost end: forget it
            pointerBegan(t.id, t.position);
            continue;
        }
        Capture* c = captureOf(t.id);
        if (!c) continue;
        // Movement since the last frame, for scrolling; the threshold below is measured from the
        // start, so a slow drag reaches it too.
        const glm::vec2 delta = t.position - c->last;
        c->last = t.position;
        if (t.phase == TouchPhase::Moved || t.phase == TouchPhase::Stationary) {
            if (c->joystick) c->joystick->pointerMove(t.position);
            // With a threshold of 12, a touch that began at (100, 200) and is now at (100, 215)
            // has moved 15 pixels and passes to the scroll view. The button is cancelled, so it
            // gets no release later, and the scrolling starts in this same frame.
            if (c->button && c->scroll && glm::length(t.position - c->start) > c->scroll->dragThreshold) {
                // The drag belongs to the scroll view now.
                c->button->pointerCancel();
                c->button = nullptr;
                c->scroll->beginDrag();
            }
            // Pixels become canvas units: 30 pixels at scale 1.5 move the content by 20.
            if (c->scroll && !c->button && !c->joystick && c->scroll->dragging())
                c->scroll->drag(delta / std::max(c->canvasScale, 1e-6f), dt);
            continue;
        }
        const bool ended = t.phase == TouchPhase::Ended;
        if (c->button) {
            auto* rect = c->button->gameObject().getComponent<RectTransform>();
            // A release counts as inside only when the touch ended normally within the button's
            // rectangle; sliding off first lets the player back out.
            const bool inside = ended && rect && rect->containsScreenPoint(t.position);
            ended ? c->button->pointerUp(inside) : c->button->pointerCancel();
        }
        if (c->joystick) c->joystick->pointerUp();
        if (c->scroll && c->scroll->dragging()) c->scroll->endDrag();
        if (c->field && ended) {
            c->field->focus();
            focused_ = c->field;
            focusedObject_ = c->fieldObject;
        }
        c->touchId = -1;
    }
    // Ended captures are only marked with -1 in the loop and are removed together here.
    captures_.erase(
        std::remove_if(captures_.begin(), captures_.end(), [](const Capture& c) { return c.touchId < 0; }),
        captures_.end());
    if (focused_ && !focused_->isActiveAndEnabled()) focused_ = nullptr;
    // Scroll views glide after a drag.
    for (const Entry& e : entries_)
        if (auto* s = partsOf(*e.object).scroll; s && s->isActiveAndEnabled()) s->glide(dt);
}

// Finds a button by console field or by object path, null when there is none. Inactive canvases
// are searched too, so buttonCentre can say that a button is there but not active.
Button* UiSystem::findButton(Scene& scene, std::string_view path) {
    auto trimSlash = [](std::string_view p) {
        while (!p.empty() && p.front() == '/') p.remove_prefix(1);
        return p;
    };
    path = trimSlash(path);
    if (path.empty()) return nullptr;
    // A console path to a button field ("ggc.play_btn"): the field's object or component
    // reports the button id it carries.
    if (path.find('/') == std::string_view::npos && path.find('.') != std::string_view::npos) {
        std::string error;
        // For "ggc.play_btn" this asks for "ggc.play_btn.uiButtonId". If no whole number comes
        // back, the path is tried as an object name below.
        if (auto v = Automation::get(std::string(path) + ".uiButtonId", error))
            if (auto id = v->asInt()) return Button::fromId(*id);
    }
    std::vector<Canvas*> canvases;
    for (Canvas* c : Canvas::all())
        if (&c->scene() == &scene && !hasCanvasAbove(c->gameObject())) canvases.push_back(c);
    for (Canvas* c : canvases) {
        SceneObject& root = c->gameObject();
        const size_t slash = path.find('/');
        const std::string_view first = path.substr(0, slash);
        SceneObject* o = nullptr;
        // The path may begin with the canvas name: for "Hud/Top/Play" and a canvas named Hud,
        // "Top/Play" is looked up below it. Otherwise, or if that finds nothing, the whole path is
        // tried below the canvas.
        if (first == root.name())
            o = slash == std::string_view::npos ? &root : root.findChild(path.substr(slash + 1));
        if (!o) o = root.findChild(path);
        // An object without a Button does not end the search; the next canvas may have a match.
        if (o)
            if (auto* b = o->getComponent<Button>()) return b;
    }
    return nullptr;
}

// Returns an empty string on success and otherwise the reason; x and y are written only on
// success.
std::string UiSystem::buttonCentre(Scene& scene, std::string_view path, float& x, float& y) {
    Button* b = findButton(scene, path);
    if (!b) return "no button " + std::string(path);
    if (!b->gameObject().activeInHierarchy()) return "button " + std::string(path) + " is not active";
    // Laid out afresh so that the centre fits the present screen, and so that the count below
    // shows whether this layout reached the button.
    layout(scene, Input::instance().screenSize());
    auto* rect = b->gameObject().getComponent<RectTransform>();
    if (!rect || rect->layoutFrame != layoutCount_)
        return "button " + std::string(path) + " is not on an active canvas";
    const glm::vec2 c = rect->screenCentre();
    x = c.x;
    y = c.y;
    return {};
}

} // namespace tp
