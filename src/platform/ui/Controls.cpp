// Buttons, the on-screen joystick, scroll views and text fields.
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/TypedText.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <map>

namespace tp {
namespace {
// The map is built on first use, so a button can register whatever the order of static
// initialisation. It owns nothing: the Button constructor adds the pointer and the destructor
// erases it.
std::map<int64_t, Button*>& buttonsById() {
    static std::map<int64_t, Button*> m;
    return m;
}
// Ids start at 1 and only count up, so the id of a destroyed button finds nothing in fromId rather
// than a newer button.
int64_t nextButtonId = 1;
} // namespace

// --- Button ---
Button::Button() : id_(nextButtonId++) {
    buttonsById()[id_] = this;
}
Button::~Button() {
    buttonsById().erase(id_);
}
Button* Button::fromId(int64_t id) {
    auto it = buttonsById().find(id);
    return it == buttonsById().end() ? nullptr : it->second;
}

void Button::clearCallbacks() {
    onClick_.clear();
    onPress_.clear();
    onRelease_.clear();
}

void Button::run(const std::vector<Callback>& list) {
    // A callback may add callbacks (or deactivate the button); run the ones present now.
    const size_t n = list.size();
    // The second bound ends the loop if the list has become shorter than n. Empty entries are
    // skipped because calling an empty std::function throws.
    for (size_t i = 0; i < n && i < list.size(); ++i)
        if (list[i]) list[i]();
}

glm::vec4 Button::tint() const {
    if (!interactable) return disabledTint;
    return pressed_ ? pressedTint : normalTint;
}

// A click from code runs only the click list: no press or release callbacks, and pressed_ stays as
// it is.
void Button::click() {
    if (interactable && isActiveAndEnabled()) run(onClick_);
}

void Button::pointerDown() {
    if (!interactable) return;
    pressed_ = true;
    run(onPress_);
}

// Does nothing unless pointerDown was accepted. pressed_ drops before the callbacks, so a release
// callback that disables the button finds pointerCancel idle and the release runs once. The state
// is tested again afterwards, so that callback can also prevent the click.
void Button::pointerUp(bool inside) {
    if (!pressed_) return;
    pressed_ = false;
    run(onRelease_);
    if (inside && interactable && isActiveAndEnabled()) run(onClick_);
}

void Button::pointerCancel() {
    if (!pressed_) return;
    pressed_ = false;
    run(onRelease_);
}

// A button disabled in mid-press still runs its release callbacks, but no click.
void Button::onDisable() {
    pointerCancel();
}

void Button::expose(FieldTable& t) {
    t.field("interactable", &interactable);
    t.computed("uiButtonId", [this] { return Value(id_); });
    t.op("click", [this] { click(); });
}

// --- Joystick ---
void Joystick::setAxes(glm::vec2 a) {
    // Unchanged axes are not sent again, so a resting joystick leaves alone what others wrote to
    // the input state.
    if (a == axes_) return;
    axes_ = a;
    Input::instance().setJoystick(a.x, a.y);
    auto* rect = gameObject().getComponent<RectTransform>();
    if (knob && rect) {
        const float r = radius > 0.0f ? radius : rect->size().x * 0.5f;
        // Two keys at once give a corner; the knob stays on the rim.
        const float len = glm::length(a);
        // With radius 100 and axes (1, 1), len is 1.414 and the knob sits at (70.7, 70.7), while
        // the input state still gets (1, 1).
        knob->anchoredPosition = (len > 1.0f ? a / len : a) * r;
    }
}

void Joystick::update() {
    // A touch outranks the keys: they are not read until pointerUp has reset touchId_.
    if (!keys || held()) return;
    const Input& in = Input::instance();
    auto axis = [&](Key minus, Key plus) { return float(in.getKey(plus)) - float(in.getKey(minus)); };
    const glm::vec2 a{axis(keys->left, keys->right), axis(keys->down, keys->up)};
    // keyDriven_ lets one zero through after the last key is let go, which centres the knob; later
    // idle frames stop here.
    if (a == glm::vec2(0.0f) && !keyDriven_) return;
    keyDriven_ = a != glm::vec2(0.0f);
    setAxes(a);
}

void Joystick::pointerDown(int touchId, glm::vec2 screen) {
    touchId_ = touchId;
    keyDriven_ = false;
    pointerMove(screen);
}

void Joystick::pointerMove(glm::vec2 screen) {
    auto* rect = gameObject().getComponent<RectTransform>();
    if (!rect || touchId_ < 0) return;
    // The first matrix column is one local x unit in pixels. At 0.5 pixels per unit a radius of
    // 100 becomes r = 50, so a touch 25 pixels right of the centre gives x = 0.5.
    const float pxPerUnit = glm::length(glm::vec2(rect->toScreen[0]));
    const float r = (radius > 0.0f ? radius : rect->size().x * 0.5f) * pxPerUnit;
    if (r <= 0.0f) return;
    glm::vec2 a = (screen - rect->screenCentre()) / r;
    const float len = glm::length(a);
    if (len > 1.0f) a /= len;
    setAxes(glm::clamp(a, glm::vec2(-1.0f), glm::vec2(1.0f)));
}

void Joystick::pointerUp() {
    touchId_ = -1;
    setAxes(glm::vec2(0.0f));
}

void Joystick::onDisable() {
    // The axes are zeroed only if a touch or the keys were driving them; values set by another
    // source survive.
    if (touchId_ >= 0 || keyDriven_) pointerUp();
    keyDriven_ = false;
}

void Joystick::expose(FieldTable& t) {
    t.readonly("Horizontal", &axes_.x).readonly("Vertical", &axes_.y);
}

// --- ScrollRect ---
void ScrollRect::beginDrag() {
    dragging_ = true;
    velocity = glm::vec2(0.0f);
}

void ScrollRect::drag(glm::vec2 d, float dt) {
    if (!content) return;
    if (!horizontal) d.x = 0.0f;
    if (!vertical) d.y = 0.0f;
    content->anchoredPosition += d;
    // clampContent measures from localPivot_, not anchoredPosition, so both must move together or
    // the clamp would work with the old place.
    content->localPivot_ += d;
    // Averages the old speed with the newest one: from rest, 10 units in 0.02 s is 500 per second,
    // giving 250, then 375 after a second equal step. A zero dt is skipped to avoid the division.
    if (dt > 0.0f) velocity = glm::mix(velocity, d / dt, 0.5f);
    clampContent();
}

void ScrollRect::endDrag() {
    // velocity is kept on purpose: glide carries on from it.
    dragging_ = false;
}

void ScrollRect::glide(float dt) {
    if (dragging_ || !content || dt <= 0.0f) return;
    // Exponential decay never reaches zero, so anything slower than 1 unit per second counts as
    // stopped.
    if (glm::length(velocity) < 1.0f) {
        velocity = glm::vec2(0.0f);
        return;
    }
    const glm::vec2 before = content->anchoredPosition;
    const glm::vec2 d = velocity * dt;
    content->anchoredPosition += glm::vec2(horizontal ? d.x : 0.0f, vertical ? d.y : 0.0f);
    content->localPivot_ += content->anchoredPosition - before;
    // decelerationRate is the share of speed left after one second, whatever the frame rate: at
    // 0.25, two half-second steps each halve it.
    velocity *= std::pow(decelerationRate, dt);
    clampContent();
}

void ScrollRect::clampContent() {
    auto* view = gameObject().getComponent<RectTransform>();
    if (!view || !content) return;
    // Only the pivot offset is added before comparing with the view's rectangle; scale and
    // rotation of the content do not enter.
    const glm::vec2 cMin = content->localPivot_ + content->rectMin,
                    cMax = content->localPivot_ + content->rectMax;
    glm::vec2 shift(0.0f);
    for (int axis = 0; axis < 2; ++axis) {
        const float vMin = view->rectMin[axis], vMax = view->rectMax[axis];
        const float span = cMax[axis] - cMin[axis], viewSpan = vMax - vMin;
        if (span <= viewSpan) {
            // Short content rests at the start: the left edge, or the top edge.
            shift[axis] = axis == 0 ? vMin - cMin[axis] : vMax - cMax[axis];
        } else if (cMin[axis] > vMin) {
            // Long content may not leave a gap at either edge: with a view of 0 to 100 and content
            // from 10 to 310, the shift is -10.
            shift[axis] = vMin - cMin[axis];
        } else if (cMax[axis] < vMax) {
            shift[axis] = vMax - cMax[axis];
        }
        if (shift[axis] != 0.0f) velocity[axis] = 0.0f;
    }
    // An axis that may not scroll keeps its position, even where the loop found a shift.
    if (!horizontal) shift.x = 0.0f;
    if (!vertical) shift.y = 0.0f;
    content->anchoredPosition += shift;
    content->localPivot_ += shift;
}

void ScrollRect::expose(FieldTable& t) {
    t.field("horizontal", &horizontal).field("vertical", &vertical);
}

// --- InputField ---
void InputField::setText(std::string text) {
    if (characterLimit > 0) {
        // Cut at the limit in code points, never inside a UTF-8 sequence.
        size_t count = 0, i = 0;
        for (; i < text.size(); ++i) {
            // Bytes of the form 10xxxxxx continue a character; others start one. With limit 1,
            // "aé" stops at the first byte of é and keeps one byte; with limit 2 all three bytes
            // stay.
            if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
                if (count == size_t(characterLimit)) break;
                ++count;
            }
        }
        text.resize(i);
    }
    // Setting the same text again neither redraws nor calls onValueChanged.
    if (text == text_) return;
    text_ = std::move(text);
    refresh();
    if (onValueChanged) onValueChanged(text_);
}

void InputField::refresh() {
    if (textComponent) textComponent->setText(text_.empty() && !focused_ ? placeholder : text_);
}

void InputField::focus() {
    if (focused_) return;
    focused_ = true;
    TypedText::wanted = true;
    int b = 0;
    bool s = false;
    TypedText::take(b, s); // drop what was typed before the field had focus
    refresh();
}

// The guard makes repeated calls harmless, so onDisable can call this at any time. focused_ is
// cleared first, so onEndEdit sees a field that has already ended.
void InputField::endEdit() {
    if (!focused_) return;
    focused_ = false;
    TypedText::wanted = false;
    refresh();
    if (onEndEdit) onEndEdit(text_);
}

// Backspaces shorten the old text before the typed characters are appended, and the result goes
// through setText for the limit and the change callback.
void InputField::takeTyping() {
    int backspaces = 0;
    bool submit = false;
    std::string typed = TypedText::take(backspaces, submit);
    std::string t = text_;
    for (int i = 0; i < backspaces && !t.empty(); ++i) {
        // Remove one whole code point.
        size_t cut = t.size() - 1;
        while (cut > 0 && (static_cast<unsigned char>(t[cut]) & 0xC0) == 0x80) --cut;
        t.resize(cut);
    }
    for (char c : typed)
        if (c != '\n' && c != '\r') t += c;
    setText(std::move(t));
    // Submitting comes last so that onEndEdit receives the text including this frame's typing.
    if (submit) endEdit();
}

void InputField::update() {
    if (focused_) takeTyping();
}

void InputField::onDisable() {
    endEdit();
}

void InputField::expose(FieldTable& t) {
    t.computed(
        "text", [this] { return Value(text_); },
        [this](const Value& v) -> std::string {
            if (auto s = v.asString()) return setText(*s), std::string();
            return "bad value for text";
        });
    t.readonly("focused", &focused_);
}

} // namespace tp
